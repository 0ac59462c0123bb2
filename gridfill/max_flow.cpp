#include "max_flow.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace gridfill {

namespace {

// A search without a record of its scans: every call compiles to nothing.
struct NoScanRecord {};

void startRecord(NoScanRecord&) {}
void recordScans(NoScanRecord&, const NodeSet&) {}
void startRecord(ScanRecord& record) {
  record.ScanCount = 0;
}
// Records the scans of the nodes of a set, in increasing order.
void recordScans(ScanRecord& record, const NodeSet& nodes) {
  nodes.forEach([&](int node) { record.Scanned[record.ScanCount++] = node; });
}

}  // namespace

void Network::prepare(int nodeCount) {
  assert(nodeCount >= 0 && nodeCount <= kMaxNodes);
  // Only the tables of the last node count can have been written.
  std::memset(block_, 0, layout().end);
  NodeCount = nodeCount;
  Source = Sink = 0;
  PathFound = true;
  startTables(block_, layout().end);
}

Network::Tables Network::tables() {
  const NetworkLayout where = layout();
  return {tableAt<Amount>(block_, 0), tableAt<Amount>(block_, where.flow),
          tableAt<Label>(block_, where.labels), tableAt<NodeArcs>(block_, where.arcs)};
}

void Network::MaxFlow() {
  indexArcs();
  NoScanRecord none;
  PredsOnly preds;
  // A search that writes Pred alone needs no cleared table: it tells the
  // labelled nodes by its own set, and the path it leaves was labelled by
  // that search.
  while (PathFound) {
    search(none, preds);
    if (!PathFound) break;
    Labels()[Sink].Bottleneck = pathBottleneck();
    Augment(Sink);
  }
  // The last search, which found no path, once more in full: the labels
  // end as that search leaves them when it writes every label.
  PathFound = true;
  clearLabels();
  LabelSearch();
}

Amount Network::pathBottleneck() {
  const Tables t = tables();
  Amount bottleneck = kSourceBottleneck;
  for (int w = Sink; w != Source;) {
    const int p = t.labels[w].Pred;
    assert(p != 0);
    const Amount room =
        p > 0 ? t.capacity[pairIndex(p, w)] - t.flow[pairIndex(p, w)] : t.flow[pairIndex(w, -p)];
    bottleneck = std::min(bottleneck, room);
    w = p > 0 ? p : -p;
  }
  return bottleneck;
}

namespace {

// Keeps u's labellers in step with v's room sets.
void noteLabeller(NodeArcs* arcs, int v, int u) {
  arcs[u].labellers.put(v, arcs[v].forwardRoom.contains(u) || arcs[v].flowIn.contains(u));
}

// Keeps the room sets in step with the flow on the arc from -> to after a
// change.
void noteFlowChange(NodeArcs* arcs, int from, int to, Amount capacity, Amount flow) {
  arcs[from].forwardRoom.put(to, flow < capacity);
  arcs[to].flowIn.put(from, flow > 0);
  noteLabeller(arcs, from, to);
  noteLabeller(arcs, to, from);
}

// Whether any of the pairs first..first + count - 1 has a capacity or a
// flow. A fixed count compiles to straight-line code.
bool anyUsed(const Amount* capacity, const Amount* flow, std::size_t first, std::size_t count) {
  Amount any = 0;
  for (std::size_t j = first; j < first + count; ++j) any |= capacity[j] | flow[j];
  return any != 0;
}

// Records the arcs between node k and the nodes 1..last in one part of
// shell k, whose pairs lie at start + i: the arcs k -> i (row k) when
// kOutgoing, else the arcs i -> k (column k). Each other node gains node k
// in its sets; node k's own sets are gathered a word at a time in
// registers, as setting their bits one by one in memory would chain every
// arc of the part through a store and a load of the same word. Room or flow
// that lets k label i makes k one of i's labellers, and the other way round.
template <bool kOutgoing>
void indexShellPart(const Amount* capacity, const Amount* flow, NodeArcs* arcs, int k,
                    std::size_t start, int last) {
  for (int word = 0; word <= last >> 6; ++word) {
    const int end = std::min(last, word * 64 + 63);
    // Node k's neighbours among the nodes of this word, and its forward room
    // (kOutgoing) or the flow into it (otherwise) from them.
    std::uint64_t near = 0;
    std::uint64_t directed = 0;
    // The nodes of this word that can label node k.
    std::uint64_t labelling = 0;
    const auto note = [&](int i) {
      const std::size_t index = start + static_cast<std::size_t>(i);
      const Amount c = capacity[index];
      const Amount f = flow[index];
      const std::uint64_t bit = std::uint64_t{1} << (i & 63);
      if (c != 0) {
        near |= bit;
        arcs[i].neighbours.add(k);
      }
      // Room on k -> i, or flow on i -> k, lets k label i; the opposite
      // lets i label k.
      const bool kLabelsI = kOutgoing ? f < c : f > 0;
      const bool iLabelsK = kOutgoing ? f > 0 : f < c;
      if (kLabelsI) {
        directed |= bit;
        arcs[i].labellers.add(k);
      }
      if (iLabelsK) {
        labelling |= bit;
        (kOutgoing ? arcs[i].flowIn : arcs[i].forwardRoom).add(k);
      }
    };
    // Most pairs of a network have neither capacity nor flow, and they come
    // in long runs (the pairs of two rows, or of two columns, of a matrix):
    // a block of them is passed over with one test.
    constexpr int kBlock = 8;
    int i = std::max(1, word * 64);
    for (; i + kBlock - 1 <= end; i += kBlock) {
      if (!anyUsed(capacity, flow, start + static_cast<std::size_t>(i), kBlock)) continue;
      for (int j = i; j < i + kBlock; ++j) note(j);
    }
    for (; i <= end; ++i) note(i);
    arcs[k].neighbours.addWord(word, near);
    (kOutgoing ? arcs[k].forwardRoom : arcs[k].flowIn).addWord(word, directed);
    arcs[k].labellers.addWord(word, labelling);
  }
}

}  // namespace

void Network::indexArcs() {
  assert(NodeCount >= 2 && NodeCount <= kMaxNodes);
  assert(Source >= 1 && Source <= NodeCount && Sink >= 1 && Sink <= NodeCount && Source != Sink);
  const Tables t = tables();
  std::fill(t.arcs, t.arcs + NodeCount + 1, NodeArcs{});
  // Shell by shell, in the order the matrices are stored: row k (k, 1..k),
  // then column k (1..k-1, k). Entry 0 of each part belongs to node 0.
  for (int k = 1; k <= NodeCount; ++k) {
    indexShellPart<true>(t.capacity, t.flow, t.arcs, k, pairIndex(k, 0), k);
    indexShellPart<false>(t.capacity, t.flow, t.arcs, k, pairIndex(0, k), k - 1);
  }
}

void Network::clearLabels() {
  // Nodes above NodeCount are never labelled. One block of zero bytes: a
  // label of all zero bytes is Pred 0, Bottleneck 0.
  static_assert(std::is_trivially_copyable_v<Label>);
  std::memset(static_cast<void*>(Labels()), 0,
              (static_cast<std::size_t>(NodeCount) + 1) * sizeof(Label));
}

void Network::LabelSearch() {
  NoScanRecord none;
  WholeLabels whole;
  search(none, whole);
}

void Network::LabelSearch(ScanRecord& record) {
  WholeLabels whole;
  search(record, whole);
}

template <class Record, class Written>
void Network::search(Record& record, Written&) {
  assert(PathFound);
  const Tables t = tables();
  Label* const labels = t.labels;
  const NodeArcs* const arcSets = t.arcs;
  // The nodes whose Pred is still 0, kept beside the label table so that a
  // scan can pass over the labelled ones a word at a time.
  NodeSet unlabelled = NodeSet::range(1, NodeCount);
  unlabelled.remove(Source);
  int unlabelledCount = NodeCount - 1;
  // The labelled nodes not yet scanned. A node is labelled before it can be
  // scanned, so these are exactly the labelled members of the unscanned set.
  NodeSet waiting;
  waiting.add(Source);
  labels[Source] = {Source, kSourceBottleneck};
  startRecord(record);

  // Most scans of a large search label nothing: no unlabelled neighbour of
  // the scanned node can be reached from it. Such a scan only takes its node
  // off the waiting set, so a run of them can be taken off at once, provided
  // the nodes that might still label something are known: the labellers of
  // the unlabelled nodes (see NodeArcs). `mayLabel` holds them as last
  // worked out; labelling only shrinks the set it stands for, so an old one
  // still holds every node that can label. It is worked out again once the
  // scans that labelled nothing since have cost about as much as doing so (a
  // few word operations per unlabelled node).
  NodeSet mayLabel = NodeSet::range(0, NodeSet::kCapacity - 1);
  int idleScans = 0;

  while (true) {
    const NodeSet candidates = waiting & mayLabel;
    if (candidates.empty()) break;
    // The scan of v: the lowest-numbered labelled node still unscanned,
    // whenever it was labelled. The waiting nodes below it are scanned first
    // and label nothing.
    const int v = candidates.lowest();
    const NodeSet passed = waiting & NodeSet::below(v + 1);
    recordScans(record, passed);
    waiting = waiting.without(passed);

    // Every unlabelled neighbour of v, each looked at once: forward when the
    // arc v -> i has room, otherwise backward when the arc i -> v carries
    // flow. A label depends only on v and i, so labelling the nodes of one
    // set in increasing order gives exactly the labels of a pass over every
    // node number.
    const NodeArcs& arcs = arcSets[v];
    const NodeSet fresh = arcs.neighbours & unlabelled;
    const NodeSet forward = fresh & arcs.forwardRoom;
    const NodeSet backward = fresh.without(forward) & arcs.flowIn;
    const NodeSet gained = forward | backward;
    if (gained.empty()) {
      if (4 * ++idleScans >= unlabelledCount) {
        mayLabel = NodeSet{};
        unlabelled.forEach([&](int u) { mayLabel = mayLabel | arcSets[u].labellers; });
        idleScans = 0;
      }
      continue;
    }
    if constexpr (std::is_same_v<Written, WholeLabels>) {
      const Amount reach = labels[v].Bottleneck;
      forward.forEach([&](int i) {
        const std::size_t arc = pairIndex(v, i);
        labels[i] = {v, std::min(reach, t.capacity[arc] - t.flow[arc])};
        --unlabelledCount;
      });
      backward.forEach([&](int i) {
        labels[i] = {-v, std::min(reach, t.flow[pairIndex(i, v)])};
        --unlabelledCount;
      });
    } else {
      forward.forEach([&](int i) {
        labels[i].Pred = v;
        --unlabelledCount;
      });
      backward.forEach([&](int i) {
        labels[i].Pred = -v;
        --unlabelledCount;
      });
    }
    unlabelled = unlabelled.without(gained);
    waiting = waiting | gained;
    // The sink is looked at between scans only: this scan has run to its end.
    if (gained.contains(Sink)) return;
  }
  // No waiting node can label anything: their scans end the search.
  recordScans(record, waiting);
  PathFound = false;
}

void Network::Augment(int node) {
  const Tables t = tables();
  const Amount d = t.labels[Sink].Bottleneck;
  for (int w = node;;) {
    const int p = t.labels[w].Pred;
    assert(p != 0);
    const int from = p > 0 ? p : w;
    const int to = p > 0 ? w : -p;
    const std::size_t arc = pairIndex(from, to);
    t.flow[arc] += p > 0 ? d : -d;
    noteFlowChange(t.arcs, from, to, t.capacity[arc], t.flow[arc]);
    const int previous = p > 0 ? p : -p;
    if (previous == Source) return;
    w = previous;
  }
}

}  // namespace gridfill
