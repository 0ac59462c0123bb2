#include "max_flow.h"

#include <algorithm>

#include "flow_internal.h"

namespace gridfill {

Network::Network(Amount* words, int nodeCount) : NodeCount(nodeCount) {
  assert(nodeCount >= 0 && nodeCount <= kMaxNodes);
  const auto nodes = static_cast<std::size_t>(nodeCount) + 1;
  capacity_ = words;
  flow_ = capacity_ + pairsUpTo(nodeCount);
  pred_ = flow_ + pairsUpTo(nodeCount);
  bottleneck_ = pred_ + nodes;
  arcs_ = bottleneck_ + nodes;
  assert(arcs_ + kArcSetWords * nodes == words + wordsFor(nodeCount));
}

namespace {

// The sink's Bottleneck worked out along its Pred path.
Amount pathBottleneck(const Amount* capacity, const Amount* flow, const Amount* pred, int source,
                      int sink) {
  Amount bottleneck = kSourceBottleneck;
  for (int w = sink; w != source;) {
    const auto p = static_cast<int>(pred[w]);
    assert(p != 0);
    const Amount room =
        p > 0 ? capacity[pairIndex(p, w)] - flow[pairIndex(p, w)] : flow[pairIndex(w, -p)];
    bottleneck = std::min(bottleneck, room);
    w = p > 0 ? p : -p;
  }
  return bottleneck;
}

}  // namespace

void Network::MaxFlow() {
  indexArcs();
  // A search that writes Pred alone needs no cleared table: it tells the
  // labelled nodes by its own set, and the path it leaves was labelled by
  // that search.
  while (PathFound) {
    FlowSearch::run<FlowSearch::Written::predOnly>(*this, nullptr);
    if (!PathFound) break;
    bottleneck_[Sink] = pathBottleneck(capacity_, flow_, pred_, Source, Sink);
    Augment(Sink);
  }
}

namespace {

// Keeps u's labellers in step with v's room sets.
void noteLabeller(Amount* arcs, int v, int u) {
  putNode(arcSet(arcs, u, ArcSet::labellers), v,
          hasNode(arcSet(arcs, v, ArcSet::forwardRoom), u) ||
              hasNode(arcSet(arcs, v, ArcSet::flowIn), u));
}

// Keeps the room sets in step with the flow on the arc from -> to after a
// change.
void noteFlowChange(Amount* arcs, int from, int to, Amount capacity, Amount flow) {
  putNode(arcSet(arcs, from, ArcSet::forwardRoom), to, flow < capacity);
  putNode(arcSet(arcs, to, ArcSet::flowIn), from, flow > 0);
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
void indexShellPart(const Amount* capacity, const Amount* flow, Amount* arcs, int k,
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
        addNode(arcSet(arcs, i, ArcSet::neighbours), k);
      }
      // Room on k -> i, or flow on i -> k, lets k label i; the opposite
      // lets i label k.
      const bool kLabelsI = kOutgoing ? f < c : f > 0;
      const bool iLabelsK = kOutgoing ? f > 0 : f < c;
      if (kLabelsI) {
        directed |= bit;
        addNode(arcSet(arcs, i, ArcSet::labellers), k);
      }
      if (iLabelsK) {
        labelling |= bit;
        addNode(arcSet(arcs, i, kOutgoing ? ArcSet::flowIn : ArcSet::forwardRoom), k);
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
    addNodes(arcSet(arcs, k, ArcSet::neighbours), word, near);
    addNodes(arcSet(arcs, k, kOutgoing ? ArcSet::forwardRoom : ArcSet::flowIn), word, directed);
    addNodes(arcSet(arcs, k, ArcSet::labellers), word, labelling);
  }
}

}  // namespace

void Network::indexArcs() {
  assert(NodeCount >= 2 && NodeCount <= kMaxNodes);
  assert(Source >= 1 && Source <= NodeCount && Sink >= 1 && Sink <= NodeCount && Source != Sink);
  std::fill(arcs_, arcs_ + kArcSetWords * (static_cast<std::size_t>(NodeCount) + 1), 0);
  // Shell by shell, in the order the matrices are stored: row k (k, 1..k),
  // then column k (1..k-1, k). Entry 0 of each part belongs to node 0.
  for (int k = 1; k <= NodeCount; ++k) {
    indexShellPart<true>(capacity_, flow_, arcs_, k, pairIndex(k, 0), k);
    indexShellPart<false>(capacity_, flow_, arcs_, k, pairIndex(0, k), k - 1);
  }
  arcsIndexed_ = true;
}

void Network::clearLabels() {
  // Nodes above NodeCount are never labelled.
  const auto nodes = static_cast<std::size_t>(NodeCount) + 1;
  std::fill(pred_, pred_ + nodes, 0);
  std::fill(bottleneck_, bottleneck_ + nodes, 0);
}

void Network::LabelSearch() {
  FlowSearch::run<FlowSearch::Written::predAndBottleneck>(*this, nullptr);
}

void LabelSearch(Network& network, ScanRecord& record) {
  FlowSearch::run<FlowSearch::Written::predAndBottleneck>(network, &record);
}

namespace {

// Records the scans of the nodes of a set, in increasing order.
void recordScans(ScanRecord* record, const NodeSet& nodes) {
  if (record == nullptr) return;
  nodes.forEach([&](int node) { record->Scanned[record->ScanCount++] = node; });
}

}  // namespace

template <FlowSearch::Written kWritten>
void FlowSearch::run(Network& network, ScanRecord* record) {
  assert(network.arcsIndexed_ && network.PathFound);
  const int Source = network.Source;
  const int Sink = network.Sink;
  Amount* const pred = network.pred_;
  Amount* const bottleneck = network.bottleneck_;
  const Amount* const arcs = network.arcs_;
  // The nodes whose Pred is still 0, kept beside the label table so that a
  // scan can pass over the labelled ones a word at a time.
  NodeSet unlabelled = NodeSet::range(1, network.NodeCount);
  unlabelled.remove(Source);
  int unlabelledCount = network.NodeCount - 1;
  // The labelled nodes not yet scanned. A node is labelled before it can be
  // scanned, so these are exactly the labelled members of the unscanned set.
  NodeSet waiting;
  waiting.add(Source);
  pred[Source] = Source;
  bottleneck[Source] = kSourceBottleneck;
  if (record != nullptr) record->ScanCount = 0;

  // Most scans of a large search label nothing: no unlabelled neighbour of
  // the scanned node can be reached from it. Such a scan only takes its node
  // off the waiting set, so a run of them can be taken off at once, provided
  // the nodes that might still label something are known: the labellers of
  // the unlabelled nodes (see ArcSet). `mayLabel` holds them as last worked
  // out; labelling only shrinks the set it stands for, so an old one still
  // holds every node that can label. It is worked out again once the scans
  // that labelled nothing since have cost about as much as doing so (a few
  // word operations per unlabelled node).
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
    const NodeSet fresh = NodeSet::load(arcSet(arcs, v, ArcSet::neighbours)) & unlabelled;
    const NodeSet forward = fresh & NodeSet::load(arcSet(arcs, v, ArcSet::forwardRoom));
    const NodeSet backward =
        fresh.without(forward) & NodeSet::load(arcSet(arcs, v, ArcSet::flowIn));
    const NodeSet gained = forward | backward;
    if (gained.empty()) {
      if (4 * ++idleScans >= unlabelledCount) {
        mayLabel = NodeSet{};
        unlabelled.forEach([&](int u) {
          mayLabel = mayLabel | NodeSet::load(arcSet(arcs, u, ArcSet::labellers));
        });
        idleScans = 0;
      }
      continue;
    }
    if constexpr (kWritten == Written::predAndBottleneck) {
      const Amount reach = bottleneck[v];
      forward.forEach([&](int i) {
        const std::size_t arc = pairIndex(v, i);
        pred[i] = v;
        bottleneck[i] = std::min(reach, network.capacity_[arc] - network.flow_[arc]);
        --unlabelledCount;
      });
      backward.forEach([&](int i) {
        pred[i] = -v;
        bottleneck[i] = std::min(reach, network.flow_[pairIndex(i, v)]);
        --unlabelledCount;
      });
    } else {
      forward.forEach([&](int i) {
        pred[i] = v;
        --unlabelledCount;
      });
      backward.forEach([&](int i) {
        pred[i] = -v;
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
  network.PathFound = false;
}

void Network::Augment(int node) {
  const Amount d = bottleneck_[Sink];
  for (int w = node;;) {
    const auto p = static_cast<int>(pred_[w]);
    assert(p != 0);
    const int from = p > 0 ? p : w;
    const int to = p > 0 ? w : -p;
    const std::size_t arc = pairIndex(from, to);
    flow_[arc] += p > 0 ? d : -d;
    noteFlowChange(arcs_, from, to, capacity_[arc], flow_[arc]);
    const int previous = p > 0 ? p : -p;
    if (previous == Source) return;
    w = previous;
  }
}

}  // namespace gridfill
