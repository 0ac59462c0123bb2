#include "max_flow.h"

#include <algorithm>

#include "arc_sets.h"

namespace gridfill {

Network::Network(Amount* words, int nodeCount) : NodeCount(nodeCount) {
  assert(nodeCount >= 0 && nodeCount <= kMaxNodes);
  const auto nodes = static_cast<std::size_t>(nodeCount) + 1;
  capacity_ = words;
  flow_ = capacity_ + pairsUpTo(nodeCount);
  pred_ = flow_ + pairsUpTo(nodeCount);
  arcs_ = pred_ + nodes;
  assert(arcs_ + kArcSetWords * nodes == words + wordsFor(nodeCount));
}

// One labelling search in progress. Beside the label table it keeps three
// sets, so that a scan finds its new labels in a few word operations
// instead of a pass over every node number:
//   - unlabelled_: the nodes whose Pred is still 0;
//   - waiting_: the labelled nodes not yet scanned. A node is labelled
//     before it can be scanned, so these are exactly the labelled members of
//     the unscanned set;
//   - mayLabel_: every node whose scan could still label something, and
//     maybe more (see refreshMayLabel).
// run() and scan() are inlined into the search's callers, so that the sets
// live in registers: left in the object, each label written through pred_
// could overwrite them as far as the compiler knows, and every scan would
// load them again.
class Network::Search {
 public:
  // Labels the source: the search starts with its scan.
  Search(Network& network, ScanRecord* record)
      : network_(network),
        arcs_(network.arcs_),
        pred_(network.pred_),
        record_(record),
        unlabelled_(NodeSet::range(1, network.NodeCount)),
        unlabelledCount_(network.NodeCount - 1) {
    assert(network.arcsIndexed_ && network.PathFound);
    const int source = network.Source;
    unlabelled_.remove(source);
    waiting_.add(source);
    pred_[source] = source;
    if (record_ != nullptr) record_->count = 0;
  }

  // Scans the lowest-numbered waiting node, whenever it was labelled, until
  // a scan has labelled the sink, or sets PathFound false when no labelled
  // node is left unscanned.
  [[gnu::always_inline]] void run() {
    while (true) {
      // Waiting nodes outside mayLabel_ would label nothing: scan() passes
      // over them on its way to the next node that might.
      const NodeSet candidates = waiting_ & mayLabel_;
      if (candidates.empty()) break;
      const NodeSet gained = scan(candidates.lowest());
      // The sink is looked at between scans only: this scan has run to its
      // end.
      if (gained.contains(network_.Sink)) return;
    }
    // No waiting node can label anything: their scans end the search.
    recordScans(waiting_);
    network_.PathFound = false;
  }

  // The nodes labelled so far.
  NodeSet labelled() const { return NodeSet::range(1, network_.NodeCount).without(unlabelled_); }

 private:
  // An idle scan (one that labels nothing) costs about as much as adding
  // the labellers of this many unlabelled nodes to mayLabel_.
  static constexpr int kRefreshNodesPerIdleScan = 4;

  // The scan of waiting node v, after those of the waiting nodes below it,
  // which label nothing. Every unlabelled neighbour of v is looked at once:
  // forward when the arc v -> i has room, otherwise backward when the arc
  // i -> v carries flow. A label depends only on v and i, so labelling the
  // nodes of each set in increasing order gives exactly the labels of a
  // pass over every node number. Returns the nodes labelled.
  [[gnu::always_inline]] NodeSet scan(int v) {
    const NodeSet passed = waiting_ & NodeSet::below(v + 1);
    recordScans(passed);
    waiting_ = waiting_.without(passed);

    const NodeSet fresh = arcs_.get(v, ArcSet::neighbours) & unlabelled_;
    const NodeSet forward = fresh & arcs_.get(v, ArcSet::forwardRoom);
    const NodeSet backward = fresh.without(forward) & arcs_.get(v, ArcSet::flowIn);
    const NodeSet gained = forward | backward;
    if (gained.empty()) {
      if (++idleScans_ * kRefreshNodesPerIdleScan >= unlabelledCount_) refreshMayLabel();
    } else {
      labelFrom(v, forward, backward);
    }
    return gained;
  }

  // Gives the nodes of `forward` the Pred +v and those of `backward` -v,
  // and puts them among the waiting nodes.
  void labelFrom(int v, const NodeSet& forward, const NodeSet& backward) {
    forward.forEachRun([&](int first, int last) {
      std::fill(pred_ + first, pred_ + last + 1, v);
      unlabelledCount_ -= last - first + 1;
    });
    backward.forEachRun([&](int first, int last) {
      std::fill(pred_ + first, pred_ + last + 1, -v);
      unlabelledCount_ -= last - first + 1;
    });
    const NodeSet gained = forward | backward;
    unlabelled_ = unlabelled_.without(gained);
    waiting_ = waiting_ | gained;
  }

  // Most scans of a large search label nothing: no unlabelled neighbour of
  // the scanned node can be reached from it. Such a scan only takes its node
  // off the waiting set, so a run of them can be taken off at once, provided
  // the nodes that might still label something are known: the labellers of
  // the unlabelled nodes. mayLabel_ holds them as last worked out; labelling
  // only shrinks the set it stands for, so an old one still holds every
  // node that can label. It is worked out again here once the idle scans
  // since have cost about as much as doing so.
  void refreshMayLabel() {
    mayLabel_ = NodeSet{};
    unlabelled_.forEach([&](int u) { mayLabel_ = mayLabel_ | arcs_.get(u, ArcSet::labellers); });
    idleScans_ = 0;
  }

  // Records the scans of the nodes of a set, in increasing order.
  void recordScans(const NodeSet& nodes) {
    if (record_ == nullptr) return;
    nodes.forEach([&](int node) {
      assert(record_->count < kMaxNodes);
      record_->nodes[record_->count++] = node;
    });
  }

  Network& network_;
  const ArcIndex arcs_;
  Amount* const pred_;
  ScanRecord* const record_;
  NodeSet unlabelled_;
  int unlabelledCount_;
  NodeSet waiting_;
  NodeSet mayLabel_ = NodeSet::range(0, NodeSet::kCapacity - 1);
  int idleScans_ = 0;
};

void Network::LabelSearch(ScanRecord* record) {
  assert(PathFound);
  if (!arcsIndexed_) indexArcs();
  Search search(*this, record);
  search.run();
  search.labelled().store(labelled_);
}

Label Network::label(int node) const {
  assert(node >= 0 && node <= NodeCount);
  if (!NodeSet::load(labelled_).contains(node)) return {};
  return {static_cast<int>(pred_[node]), bottleneckOf(node)};
}

Amount Network::bottleneckOf(int node) const {
  Amount bottleneck = kSourceBottleneck;
  for (int w = node; w != Source;) {
    const auto p = static_cast<int>(pred_[w]);
    assert(p != 0 && NodeSet::load(labelled_).contains(w));
    const Amount room =
        p > 0 ? capacity_[pairIndex(p, w)] - flow_[pairIndex(p, w)] : flow_[pairIndex(w, -p)];
    bottleneck = std::min(bottleneck, room);
    w = p > 0 ? p : -p;
  }
  return bottleneck;
}

namespace {

// Keeps u's labellers in step with v's room sets.
void noteLabeller(ArcIndex arcs, int v, int u) {
  arcs.put(u, ArcSet::labellers, v,
           arcs.has(v, ArcSet::forwardRoom, u) || arcs.has(v, ArcSet::flowIn, u));
}

// Keeps the arc sets in step with the flow on the arc from -> to after a
// change.
void noteFlowChange(ArcIndex arcs, int from, int to, Amount capacity, Amount flow) {
  arcs.put(from, ArcSet::forwardRoom, to, flow < capacity);
  arcs.put(to, ArcSet::flowIn, from, flow > 0);
  noteLabeller(arcs, from, to);
  noteLabeller(arcs, to, from);
}

}  // namespace

void Network::Augment(int node) {
  assert(node >= 1 && node <= NodeCount && arcsIndexed_);
  const Amount d = bottleneckOf(Sink);
  assert(d > 0);
  const ArcIndex arcs(arcs_);
  for (int w = node;;) {
    const auto p = static_cast<int>(pred_[w]);
    assert(p != 0);
    const int from = p > 0 ? p : w;
    const int to = p > 0 ? w : -p;
    const std::size_t arc = pairIndex(from, to);
    flow_[arc] += p > 0 ? d : -d;
    noteFlowChange(arcs, from, to, capacity_[arc], flow_[arc]);
    const int previous = p > 0 ? p : -p;
    if (previous == Source) return;
    w = previous;
  }
}

void Network::MaxFlow() {
  while (PathFound) {
    LabelSearch();
    if (PathFound) Augment(Sink);
  }
}

namespace {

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
void indexShellPart(const Amount* capacity, const Amount* flow, ArcIndex arcs, int k,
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
      const std::uint64_t bit = NodeSet::bitOf(i);
      if (c != 0) {
        near |= bit;
        arcs.add(i, ArcSet::neighbours, k);
      }
      // Room on k -> i, or flow on i -> k, lets k label i; the opposite
      // lets i label k.
      const bool kLabelsI = kOutgoing ? f < c : f > 0;
      const bool iLabelsK = kOutgoing ? f > 0 : f < c;
      if (kLabelsI) {
        directed |= bit;
        arcs.add(i, ArcSet::labellers, k);
      }
      if (iLabelsK) {
        labelling |= bit;
        arcs.add(i, kOutgoing ? ArcSet::flowIn : ArcSet::forwardRoom, k);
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
    arcs.addWord(k, ArcSet::neighbours, word, near);
    arcs.addWord(k, kOutgoing ? ArcSet::forwardRoom : ArcSet::flowIn, word, directed);
    arcs.addWord(k, ArcSet::labellers, word, labelling);
  }
}

}  // namespace

void Network::indexArcs() {
  assert(NodeCount >= 2 && NodeCount <= kMaxNodes);
  assert(Source >= 1 && Source <= NodeCount && Sink >= 1 && Sink <= NodeCount && Source != Sink);
  std::fill(arcs_, arcs_ + kArcSetWords * (static_cast<std::size_t>(NodeCount) + 1), 0);
  const ArcIndex arcs(arcs_);
  // Shell by shell, in the order the matrices are stored: row k (k, 1..k),
  // then column k (1..k-1, k). Entry 0 of each part belongs to node 0.
  for (int k = 1; k <= NodeCount; ++k) {
    indexShellPart<true>(capacity_, flow_, arcs, k, pairIndex(k, 0), k);
    indexShellPart<false>(capacity_, flow_, arcs, k, pairIndex(0, k), k - 1);
  }
  arcsIndexed_ = true;
}

}  // namespace gridfill
