#include "max_flow.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace gridfill {

NodeSet NodeSet::range(int first, int last) {
  NodeSet set;
  for (int node = first; node <= last; ++node) set.add(node);
  return set;
}

int NodeSet::lowest() const {
  for (int word = 0; word < 4; ++word) {
    if (words_[word] != 0) return word * 64 + std::countr_zero(words_[word]);
  }
  assert(false && "lowest() of an empty set");
  return 0;
}

NodeSet NodeSet::operator&(const NodeSet& other) const {
  NodeSet result;
  for (int word = 0; word < 4; ++word) result.words_[word] = words_[word] & other.words_[word];
  return result;
}

NodeSet NodeSet::operator|(const NodeSet& other) const {
  NodeSet result;
  for (int word = 0; word < 4; ++word) result.words_[word] = words_[word] | other.words_[word];
  return result;
}

NodeSet NodeSet::without(const NodeSet& other) const {
  NodeSet result;
  for (int word = 0; word < 4; ++word) result.words_[word] = words_[word] & ~other.words_[word];
  return result;
}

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
  for (int v = 1; v <= NodeCount; ++v) {
    NodeSet neighbours, forwardRoom, flowIn;
    for (int i = 1; i <= NodeCount; ++i) {
      neighbours.put(i, Capacity[v][i] != 0 || Capacity[i][v] != 0);
      forwardRoom.put(i, Flow[v][i] < Capacity[v][i]);
      flowIn.put(i, Flow[i][v] > 0);
    }
    neighbours_[v] = neighbours;
    forwardRoom_[v] = forwardRoom;
    flowIn_[v] = flowIn;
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
    const NodeSet forward = fresh & forwardRoom_[v];
    const NodeSet backward = fresh.without(forward) & flowIn_[v];
    const Amount reach = Labels[v].Bottleneck;
    forward.forEach([&](int i) { Labels[i] = {v, std::min(reach, Capacity[v][i] - Flow[v][i])}; });
    backward.forEach([&](int i) { Labels[i] = {-v, std::min(reach, Flow[i][v])}; });
    labelled = labelled | forward | backward;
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
