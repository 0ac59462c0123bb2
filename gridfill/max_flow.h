// Labelling maximum flow on a small dense network.
//
// The network is held as two dense matrices, `Capacity` and `Flow`, over node
// numbers 1..NodeCount. `MaxFlow` repeats one labelling search and one
// augmentation along the path it found until no search reaches the sink:
//
//   - `LabelSearch` scans labelled nodes in increasing node number (not in
//     the order they were labelled); a scan looks at every unlabelled
//     neighbour in increasing order and labels it forward when the arc from
//     the scanned node has room, otherwise backward when the arc towards the
//     scanned node carries flow. Whether the sink is labelled is looked at
//     only between scans, so the scan that labels it still runs to its end.
//   - `Augment` walks the `Pred` labels back from the sink to the source and
//     moves every arc of the path by the sink's `Bottleneck`.
//
// The two directions of a node pair are separate arcs with separate flows:
// flow from a to b is never mirrored as negative flow from b to a.
//
// Amounts are 64-bit, so capacities, flows and bottlenecks built from 32-bit
// data never wrap.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace gridfill {

using Amount = std::int64_t;

// A search keeps its unscanned nodes in a 256-member set, so node numbers
// run from 1 to 255 at most.
inline constexpr int kMaxNodes = 255;

// A set of 256 node numbers takes four 64-bit words (arc_sets.h).
inline constexpr std::size_t kNodeSetWords = 4;

// Per node, a search keeps four arc sets.
inline constexpr std::size_t kArcSetWords = 4 * kNodeSetWords;

// The source's own `Bottleneck`: no path is limited by it.
inline constexpr Amount kSourceBottleneck = std::numeric_limits<Amount>::max();

// The pairs of nodes of a square matrix are kept shell by shell: shell k
// holds every pair whose larger number is k, row k (k, 0..k) first, then
// column k (0..k-1, k). Row k and column k then each lie in one stretch,
// which is how indexArcs reads them.
constexpr std::size_t pairIndex(int from, int to) {
  const auto a = static_cast<std::size_t>(from);
  const auto b = static_cast<std::size_t>(to);
  return a >= b ? a * a + b : b * b + b + 1 + a;
}
// The number of entries of the pairs of nodes 0..last.
constexpr std::size_t pairsUpTo(int last) {
  return static_cast<std::size_t>(last + 1) * static_cast<std::size_t>(last + 1);
}

// A view of a matrix kept in shell order over the nodes 0..last, read and
// written as matrix[from][to].
template <class Entry>
class NodeMatrix {
 public:
  NodeMatrix(Entry* entries, int last) : entries_(entries), last_(last) {}

  class Row {
   public:
    Entry& operator[](int to) const {
      assert(to >= 0 && to <= last_);
      return entries_[pairIndex(from_, to)];
    }

   private:
    friend class NodeMatrix;
    Row(Entry* entries, int from, int last) : entries_(entries), from_(from), last_(last) {}
    Entry* entries_;
    int from_;
    int last_;
  };

  Row operator[](int from) const {
    assert(from >= 0 && from <= last_);
    return {entries_, from, last_};
  }

 private:
  Entry* entries_;
  int last_;
};

// One entry of the label table.
struct Label {
  // 0: unlabelled; +v: labelled from v across the arc v -> node (forward);
  // -v: labelled from v by cancelling flow on the arc node -> v (backward).
  // The source's own entry holds the source's number.
  int Pred = 0;
  // How much the flow can be raised along the labelled path from the source
  // to this node.
  Amount Bottleneck = 0;
};

// A network of nodes 1..NodeCount whose tables lie in words handed to it:
// copying a Network copies where its tables are, not the tables.
class Network {
 public:
  // The words the tables of a network of `nodeCount` nodes take: Capacity
  // and Flow over the nodes 0..nodeCount, (nodeCount + 1)^2 words each, then
  // per node its Pred and its arc sets.
  static constexpr std::size_t wordsFor(int nodeCount) {
    assert(nodeCount >= 0 && nodeCount <= kMaxNodes);
    const auto nodes = static_cast<std::size_t>(nodeCount) + 1;
    return 2 * pairsUpTo(nodeCount) + (1 + kArcSetWords) * nodes;
  }

  // A network of `nodeCount` nodes (0 to kMaxNodes) over the first
  // wordsFor(nodeCount) words of `words`, which must all be zero: no arcs,
  // no flow, no labels. PathFound starts true; the caller sets the source,
  // the sink and the capacities before the first search.
  Network(Amount* words, int nodeCount);

  const int NodeCount;
  int Source = 0;
  int Sink = 0;
  // True until a search fails to reach the sink.
  bool PathFound = true;

  // The capacity of every arc (0: no arc), set by the caller before the
  // first search and not changed after it; arcs join nodes 1..NodeCount only.
  NodeMatrix<Amount> Capacity() { return {capacity_, NodeCount}; }
  NodeMatrix<const Amount> Capacity() const { return {capacity_, NodeCount}; }
  // The flow on every arc, raised and lowered by Augment only.
  NodeMatrix<const Amount> Flow() const { return {flow_, NodeCount}; }
  // The label the last search gave a node 0..NodeCount; zero for a node it
  // did not label, and for every node before the first search. The
  // Bottleneck is worked out along the Pred path from the flows, which no
  // search changes: read it before Augment does.
  Label label(int node) const;

  // Raises the flow until no search reaches the sink: while PathFound,
  // LabelSearch and, when it labelled the sink, Augment(Sink). On return
  // `Flow` is a maximum flow, PathFound is false and the labels are those of
  // the last search.
  void MaxFlow();

  // The order in which one search scanned its nodes (the sink is never
  // scanned, and no node twice).
  struct ScanRecord {
    int nodes[kMaxNodes] = {};
    int count = 0;
  };

  // One search of MaxFlow's loop: clears the labels of nodes 0..NodeCount, then labels from the
  // source until a scan has labelled the sink, or sets PathFound false with no flow changed.
  // Expects PathFound. When `record` is given, it receives the order of the scans.
  // Clearing the labels empties the set of labelled nodes, and a label is written as its Pred
  // alone: its Bottleneck follows from the Pred path and the flows (see label), and most labels
  // lie on no path that is augmented.
  void LabelSearch(ScanRecord* record = nullptr);

  // Raises the flow along the labelled path from `node` back to the source
  // by the sink's Bottleneck. Called with the sink after a search labelled
  // it.
  void Augment(int node);

 private:
  // One search in progress (max_flow.cpp).
  class Search;

  // Records which node pairs are neighbours and which arcs have room or
  // carry flow, as the arc sets a scan reads; Augment keeps them up to date
  // from then on. Done before the first search.
  void indexArcs();
  // The Bottleneck of a node the last search labelled: the least room along
  // its Pred path from the source, as the flows are now.
  Amount bottleneckOf(int node) const;

  // The tables, one after another in the words handed over, in this order.
  Amount* capacity_;
  Amount* flow_;
  Amount* pred_;
  Amount* arcs_;
  bool arcsIndexed_ = false;
  // The nodes the last search labelled: every other node's label reads
  // zero, whatever its Pred entry still holds from an earlier search.
  Amount labelled_[kNodeSetWords] = {};
};

}  // namespace gridfill
