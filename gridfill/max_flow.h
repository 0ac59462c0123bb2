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
// The tables of a network of n nodes are packed, each as long as n needs,
// at the start of one block (see NetworkLayout), so a small network touches
// the first bytes of its storage and a large one no more than it needs.
//
// Amounts are 64-bit, so capacities, flows and bottlenecks built from 32-bit
// data never wrap.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "packed_tables.h"

namespace gridfill {

using Amount = std::int64_t;

// A search keeps its unscanned nodes in a 256-member set, so node numbers
// run from 1 to 255 at most.
inline constexpr int kMaxNodes = 255;

// The source's own `Bottleneck`: no path is limited by it.
inline constexpr Amount kSourceBottleneck = std::numeric_limits<Amount>::max();

// A set of node numbers 0..255 as four 64-bit words. Every operation is a
// few word operations, inline, so that a search keeps its sets in registers.
class NodeSet {
 public:
  static constexpr int kCapacity = 256;

  // The nodes first..last (both included; none when last < first).
  static NodeSet range(int first, int last) { return below(last + 1).without(below(first)); }
  // The nodes 0..end-1, a word at a time.
  static NodeSet below(int end) {
    assert(end >= 0 && end <= kCapacity);
    return {wordBelow(end), wordBelow(end - 64), wordBelow(end - 128), wordBelow(end - 192)};
  }

  bool contains(int node) const { return (words_[node >> 6] >> (node & 63) & 1U) != 0; }
  void add(int node) { words_[node >> 6] |= std::uint64_t{1} << (node & 63); }
  void remove(int node) { words_[node >> 6] &= ~(std::uint64_t{1} << (node & 63)); }
  // Adds the nodes 64 * word + b for every bit b of `bits`.
  void addWord(int word, std::uint64_t bits) { words_[word] |= bits; }
  void put(int node, bool member) {
    const std::uint64_t bit = std::uint64_t{1} << (node & 63);
    words_[node >> 6] = (words_[node >> 6] & ~bit) | (member ? bit : 0);
  }
  bool empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }
  // The lowest member, or kCapacity for an empty set.
  int lowest() const {
    if (words_[0] != 0) return std::countr_zero(words_[0]);
    if (words_[1] != 0) return 64 + std::countr_zero(words_[1]);
    if (words_[2] != 0) return 128 + std::countr_zero(words_[2]);
    return 192 + std::countr_zero(words_[3]);
  }

  // Removes the lowest member and returns it; the set must not be empty.
  // Written out word by word, so that a set held in registers stays there.
  int takeLowest() {
    assert(!empty());
    if (words_[0] != 0) return takeLowestOf(words_[0], 0);
    if (words_[1] != 0) return takeLowestOf(words_[1], 64);
    if (words_[2] != 0) return takeLowestOf(words_[2], 128);
    return takeLowestOf(words_[3], 192);
  }

  NodeSet operator&(const NodeSet& other) const {
    return {words_[0] & other.words_[0], words_[1] & other.words_[1], words_[2] & other.words_[2],
            words_[3] & other.words_[3]};
  }
  NodeSet operator|(const NodeSet& other) const {
    return {words_[0] | other.words_[0], words_[1] | other.words_[1], words_[2] | other.words_[2],
            words_[3] | other.words_[3]};
  }
  // The members of this set that are not in `other`.
  NodeSet without(const NodeSet& other) const {
    return {words_[0] & ~other.words_[0], words_[1] & ~other.words_[1],
            words_[2] & ~other.words_[2], words_[3] & ~other.words_[3]};
  }

  // Calls visit(node) for every member in increasing order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (int word = 0; word < 4; ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + std::countr_zero(bits));
      }
    }
  }

  bool operator==(const NodeSet&) const = default;

  NodeSet() = default;

 private:
  NodeSet(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2, std::uint64_t w3)
      : words_{w0, w1, w2, w3} {}

  // The bits 0..end-1 of one word, for any end.
  static std::uint64_t wordBelow(int end) {
    if (end <= 0) return 0;
    if (end >= 64) return ~std::uint64_t{0};
    return (std::uint64_t{1} << end) - 1;
  }

  static int takeLowestOf(std::uint64_t& word, int first) {
    const int node = first + std::countr_zero(word);
    word &= word - 1;
    return node;
  }

  std::uint64_t words_[4] = {};
};

// The pairs of nodes of a square matrix are kept shell by shell: shell k
// holds every pair whose larger number is k, row k (k, 0..k) first, then
// column k (0..k-1, k). The pairs of nodes 0..n are therefore the first
// (n + 1)^2 entries, whatever n is: a network of n nodes uses that much of
// each matrix and no more.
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

  // The entry at a position that pairIndex gave, for loops that walk the
  // matrix in its own order.
  Entry& at(std::size_t index) const {
    assert(index < pairsUpTo(last_));
    return entries_[index];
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

// What indexArcs records of one node v's arcs.
struct NodeArcs {
  // The nodes i with Capacity[v][i] or Capacity[i][v] non-zero.
  NodeSet neighbours;
  // The nodes i with Flow[v][i] < Capacity[v][i].
  NodeSet forwardRoom;
  // The nodes i with Flow[i][v] > 0.
  NodeSet flowIn;
  // The nodes i that could label v when scanned: the arc i -> v has room,
  // or the arc v -> i carries flow (v is in i's forwardRoom or flowIn).
  NodeSet labellers;
};

// Where the tables of a network of n nodes lie in its block, in bytes from
// its start: Capacity ((n + 1)^2 entries) at 0, then Flow (as many), the
// labels of nodes 0..n and the arc sets of nodes 0..n. Everything a network
// of n nodes uses lies in the first `end` bytes.
struct NetworkLayout {
  std::size_t flow;
  std::size_t labels;
  std::size_t arcs;
  std::size_t end;

  static constexpr NetworkLayout of(int nodeCount) {
    assert(nodeCount >= 0 && nodeCount <= kMaxNodes);
    const std::size_t matrix = sizeof(Amount) * pairsUpTo(nodeCount);
    const auto nodes = static_cast<std::size_t>(nodeCount) + 1;
    const std::size_t labels = 2 * matrix;
    const std::size_t arcs = labels + sizeof(Label) * nodes;
    return {matrix, labels, arcs, arcs + sizeof(NodeArcs) * nodes};
  }
};

// The order in which one search scanned its nodes. Only a search handed a
// record keeps one: MaxFlow's searches keep none, so the record costs the
// program's own runs nothing.
struct ScanRecord {
  int Scanned[kMaxNodes] = {};
  int ScanCount = 0;
};

struct Network {
  // Nodes 1..NodeCount, set by prepare; two of them the source and the
  // sink, set by the caller before MaxFlow.
  int NodeCount = 0;
  int Source = 0;
  int Sink = 0;
  // True until a search fails to reach the sink; prepare sets it.
  bool PathFound = false;

  // Makes the network ready for a new run of `nodeCount` nodes (0 to
  // kMaxNodes): no arcs, no flow, no labels, no source or sink, PathFound
  // true. Only what the last network used is cleared, as nothing else was
  // ever written.
  void prepare(int nodeCount);

  // The tables of the present nodes. The capacity of every arc (0: no arc)
  // is set by the caller before MaxFlow; arcs join nodes 1..NodeCount only.
  // The flow on every arc is raised and lowered by Augment only. The views
  // are worked out from NodeCount, so the network copies as plain bytes and
  // every byte of a new one is zero: fixed storage holding a network takes
  // no room in the executable.
  NodeMatrix<Amount> Capacity() { return {tableAt<Amount>(block_, 0), NodeCount}; }
  NodeMatrix<const Amount> Capacity() const { return {tableAt<Amount>(block_, 0), NodeCount}; }
  NodeMatrix<Amount> Flow() { return {tableAt<Amount>(block_, layout().flow), NodeCount}; }
  NodeMatrix<const Amount> Flow() const {
    return {tableAt<Amount>(block_, layout().flow), NodeCount};
  }
  // Entries 0..NodeCount.
  Label* Labels() { return tableAt<Label>(block_, layout().labels); }
  const Label* Labels() const { return tableAt<Label>(block_, layout().labels); }

  // Raises the flow until no search reaches the sink. On return `Flow` is a
  // maximum flow and PathFound is false.
  void MaxFlow();

  // The steps of MaxFlow, for callers that want to look between them:
  //   indexArcs();
  //   while (PathFound) { clearLabels(); LabelSearch(); if (PathFound) Augment(Sink); }
  //
  // indexArcs() records which node pairs are neighbours and which arcs have
  // room or carry flow, as bit sets, so that a scan finds its new labels in a
  // few word operations instead of a pass over every node number. Capacity
  // must not change after it.
  void indexArcs();
  void clearLabels();
  // Expects every label to be 0 and PathFound true. Ends with the sink
  // labelled, or with PathFound false and no flow changed. The second form
  // also records the order of the scans.
  void LabelSearch();
  void LabelSearch(ScanRecord& record);
  // Raises the flow along the labelled path from `node` back to the source by
  // the sink's Bottleneck. Called with the sink after a search labelled it.
  void Augment(int node);

 private:
  // The tables of the present layout, looked up once by the loops that use
  // them.
  struct Tables {
    Amount* capacity;
    Amount* flow;
    Label* labels;
    NodeArcs* arcs;
  };

  NetworkLayout layout() const { return NetworkLayout::of(NodeCount); }
  Tables tables();

  // What a search writes of each label it gives. LabelSearch writes Pred and
  // Bottleneck. MaxFlow's searches need only the path to the sink, so they
  // write Pred alone, and the sink's Bottleneck is then worked out along the
  // path: the same amount, without reading two matrix entries for every
  // node labelled.
  struct WholeLabels {};
  struct PredsOnly {};

  template <class Record, class Written>
  void search(Record& record, Written& written);
  // The sink's Bottleneck worked out along its Pred path.
  Amount pathBottleneck();

  alignas(64) unsigned char block_[NetworkLayout::of(kMaxNodes).end] = {};
};

}  // namespace gridfill
