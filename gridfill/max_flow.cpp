#include "max_flow.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace gridfill {

void Network::clear() {
  // Only nodes 0..NodeCount of the last network can have been written.
  const int used = std::clamp(NodeCount, 0, kMaxNodes);
  for (int row = 0; row <= used; ++row) {
    std::memset(Capacity[row], 0, sizeof(Amount) * static_cast<std::size_t>(used + 1));
    std::memset(Flow[row], 0, sizeof(Amount) * static_cast<std::size_t>(used + 1));
    neighbours_[row] = forwardRoom_[row] = flowIn_[row] = NodeSet{};
  }
  NodeCount = Source = Sink = 0;
  clearLabels();
  PathFound = true;
  ScanCount = 0;
}

void Network::MaxFlow() {
  indexArcs();
  while (PathFound) {
    clearLabels();
    LabelSearch();
    if (PathFound) Augment(Sink);
  }
}

void Network::indexArcs() {
  assert(NodeCount >= 2 && NodeCount <= kMaxNodes);
  assert(Source >= 1 && Source <= NodeCount && Sink >= 1 && Sink <= NodeCount && Source != Sink);
  // Row by row, as the matrices are laid out: an arc v -> i makes v and i
  // neighbours of each other, and flow on it is flow into i.
  for (int v = 1; v <= NodeCount; ++v) neighbours_[v] = forwardRoom_[v] = flowIn_[v] = NodeSet{};
  for (int v = 1; v <= NodeCount; ++v) {
    for (int i = 1; i <= NodeCount; ++i) {
      if (Capacity[v][i] != 0) {
        neighbours_[v].add(i);
        neighbours_[i].add(v);
      }
      if (Flow[v][i] < Capacity[v][i]) forwardRoom_[v].add(i);
      if (Flow[v][i] > 0) flowIn_[i].add(v);
    }
  }
}

void Network::clearLabels() {
  std::fill(std::begin(Labels), std::end(Labels), Label{});
}

void Network::LabelSearch() {
  assert(PathFound);
  NodeSet Unscanned = NodeSet::range(1, NodeCount);
  // The nodes with a non-zero Pred, kept beside the label table so that a
  // scan can pass over them a word at a time.
  NodeSet labelled;
  Labels[Source] = {Source, kSourceBottleneck};
  labelled.add(Source);
  ScanCount = 0;

  int v = Source;
  while (Labels[Sink].Pred == 0 && PathFound) {
    Scanned[ScanCount++] = v;
    // Every unlabelled neighbour of v, each looked at once: forward when the
    // arc v -> i has room, otherwise backward when the arc i -> v carries
    // flow. A label depends only on v and i, so labelling the nodes of one
    // set in increasing order gives exactly the labels of a pass over every
    // node number.
    const NodeSet fresh = neighbours_[v].without(labelled);
    if (!fresh.empty()) {
      const NodeSet forward = fresh & forwardRoom_[v];
      const NodeSet backward = fresh.without(forward) & flowIn_[v];
      const Amount reach = Labels[v].Bottleneck;
      forward.forEach([&](int i) {
        Labels[i] = {v, std::min(reach, Capacity[v][i] - Flow[v][i])};
      });
      backward.forEach([&](int i) { Labels[i] = {-v, std::min(reach, Flow[i][v])}; });
      labelled = labelled | forward | backward;
    }
    Unscanned.remove(v);

    // Next: the lowest-numbered labelled node still unscanned, whenever it
    // was labelled.
    const NodeSet waiting = labelled & Unscanned;
    if (waiting.empty()) {
      PathFound = false;
    } else {
      v = waiting.lowest();
    }
  }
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
  forwardRoom_[from].put(to, Flow[from][to] < Capacity[from][to]);
  flowIn_[to].put(from, Flow[from][to] > 0);
}

}  // namespace gridfill
