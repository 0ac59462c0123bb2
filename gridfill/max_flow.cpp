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
void startRecord(ScanRecord& record) { record.ScanCount = 0; }
// Records the scans of the nodes of a set, in increasing order.
void recordScans(ScanRecord& record, const NodeSet& nodes) {
  nodes.forEach([&](int node) { record.Scanned[record.ScanCount++] = node; });
}

}  // namespace

void NodeMatrix::clearUpTo(int last) {
  assert(last >= 0 && last < kOrder);
  std::memset(entries_, 0, sizeof(Amount) * entriesUpTo(last));
}

void Network::clear() {
  // Only nodes 0..NodeCount of the last network can have been written.
  const int used = std::clamp(NodeCount, 0, kMaxNodes);
  Capacity.clearUpTo(used);
  Flow.clearUpTo(used);
  std::fill(arcs_, arcs_ + used + 1, NodeArcs{});
  std::fill(Labels, Labels + used + 1, Label{});
  NodeCount = Source = Sink = 0;
  PathFound = true;
}

void Network::MaxFlow() {
  indexArcs();
  NoScanRecord none;
  while (PathFound) {
    clearLabels();
    search(none);
    if (PathFound) Augment(Sink);
  }
}

void Network::indexArcs() {
  assert(NodeCount >= 2 && NodeCount <= kMaxNodes);
  assert(Source >= 1 && Source <= NodeCount && Sink >= 1 && Sink <= NodeCount && Source != Sink);
  std::fill(arcs_, arcs_ + NodeCount + 1, NodeArcs{});
  // Shell by shell, in the order the matrices are stored: row k (k, 1..k),
  // then column k (1..k-1, k). Entry 0 of each part belongs to node 0.
  // Most pairs of a network have neither capacity nor flow: no neighbours,
  // no room, no flow, nothing to record.
  for (int k = 1; k <= NodeCount; ++k) {
    const std::size_t rowStart = NodeMatrix::entryIndex(k, 0);
    for (int i = 1; i <= k; ++i) {
      const std::size_t index = rowStart + static_cast<std::size_t>(i);
      if ((Capacity.at(index) | Flow.at(index)) != 0) noteArc(k, i, index);
    }
    const std::size_t columnStart = NodeMatrix::entryIndex(0, k);
    for (int i = 1; i < k; ++i) {
      const std::size_t index = columnStart + static_cast<std::size_t>(i);
      if ((Capacity.at(index) | Flow.at(index)) != 0) noteArc(i, k, index);
    }
  }
}

void Network::noteArc(int from, int to, std::size_t index) {
  const Amount capacity = Capacity.at(index);
  const Amount flow = Flow.at(index);
  if (capacity != 0) {
    arcs_[from].neighbours.add(to);
    arcs_[to].neighbours.add(from);
  }
  if (flow < capacity) arcs_[from].forwardRoom.add(to);
  if (flow > 0) arcs_[to].flowIn.add(from);
}

void Network::clearLabels() {
  // Nodes above NodeCount are never labelled. One block of zero bytes: a
  // label of all zero bytes is Pred 0, Bottleneck 0.
  static_assert(std::is_trivially_copyable_v<Label>);
  const auto labels = static_cast<std::size_t>(std::clamp(NodeCount, 0, kMaxNodes) + 1);
  std::memset(static_cast<void*>(Labels), 0, labels * sizeof(Label));
}

void Network::LabelSearch() {
  NoScanRecord none;
  search(none);
}

void Network::LabelSearch(ScanRecord& record) {
  search(record);
}

template <class Record>
void Network::search(Record& record) {
  assert(PathFound);
  // The nodes whose Pred is still 0, kept beside the label table so that a
  // scan can pass over the labelled ones a word at a time.
  NodeSet unlabelled = NodeSet::range(1, NodeCount);
  unlabelled.remove(Source);
  int unlabelledCount = NodeCount - 1;
  // The labelled nodes not yet scanned. A node is labelled before it can be
  // scanned, so these are exactly the labelled members of the unscanned set.
  NodeSet waiting;
  waiting.add(Source);
  Labels[Source] = {Source, kSourceBottleneck};
  startRecord(record);

  // Most scans of a large search label nothing: every neighbour of the
  // scanned node is labelled already. Such a scan only takes its node off
  // the waiting set, so a run of them can be taken off at once, provided the
  // nodes that might still label something are known. Neighbours are
  // mutual, so those are the neighbours of the unlabelled nodes.
  // `mayLabel` holds them as last worked out; labelling only shrinks the set
  // it stands for, so an old one still holds every node that can label. It
  // is worked out again once the scans that found nothing since have cost
  // about as much as doing so (a few word operations per unlabelled node).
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
    const NodeArcs& arcs = arcs_[v];
    const NodeSet fresh = arcs.neighbours & unlabelled;
    if (fresh.empty()) {
      if (4 * ++idleScans >= unlabelledCount) {
        mayLabel = NodeSet{};
        unlabelled.forEach([&](int u) { mayLabel = mayLabel | arcs_[u].neighbours; });
        idleScans = 0;
      }
      continue;
    }
    const NodeSet forward = fresh & arcs.forwardRoom;
    const NodeSet backward = fresh.without(forward) & arcs.flowIn;
    const Amount reach = Labels[v].Bottleneck;
    forward.forEach([&](int i) {
      const std::size_t arc = NodeMatrix::entryIndex(v, i);
      Labels[i] = {v, std::min(reach, Capacity.at(arc) - Flow.at(arc))};
      --unlabelledCount;
    });
    backward.forEach([&](int i) {
      Labels[i] = {-v, std::min(reach, Flow[i][v])};
      --unlabelledCount;
    });
    const NodeSet gained = forward | backward;
    unlabelled = unlabelled.without(gained);
    waiting = waiting | gained;
    // The sink is looked at between scans only: this scan has run to its end.
    if (Labels[Sink].Pred != 0) return;
  }
  // No waiting node can label anything: their scans end the search.
  recordScans(record, waiting);
  PathFound = false;
}

void Network::Augment(int node) {
  const Amount d = Labels[Sink].Bottleneck;
  for (int w = node;;) {
    const int p = Labels[w].Pred;
    assert(p != 0);
    if (p > 0) {
      Flow[p][w] += d;
      noteFlowChange(p, w);
    } else {
      Flow[w][-p] -= d;
      noteFlowChange(w, -p);
    }
    const int previous = p > 0 ? p : -p;
    if (previous == Source) return;
    w = previous;
  }
}

void Network::noteFlowChange(int from, int to) {
  const std::size_t arc = NodeMatrix::entryIndex(from, to);
  arcs_[from].forwardRoom.put(to, Flow.at(arc) < Capacity.at(arc));
  arcs_[to].flowIn.put(from, Flow.at(arc) > 0);
}

}  // namespace gridfill
