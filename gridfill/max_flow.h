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
// Everything a network of n nodes uses lies in the first part of each table
// (see NodeMatrix), so a small network touches a few pages of its storage
// and a large one no more than it needs.
//
// Amounts are 64-bit, so capacities, flows and bottlenecks built from 32-bit
// data never wrap.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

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
  static NodeSet range(int first, int last) {
    return below(last + 1).without(below(first));
  }
  // The nodes 0..end-1, a word at a time.
  static NodeSet below(int end) {
    assert(end >= 0 && end <= kCapacity);
    return {wordBelow(end), wordBelow(end - 64), wordBelow(end - 128), wordBelow(end - 192)};
  }

  bool contains(int node) const { return (words_[node >> 6] >> (node & 63) & 1U) != 0; }
  void add(int node) { words_[node >> 6] |= std::uint64_t{1} << (node & 63); }
  void remove(int node) { words_[node >> 6] &= ~(std::uint64_t{1} << (node & 63)); }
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

// A square matrix of amounts over the node numbers 0..kMaxNodes, read and
// written as matrix[from][to]. The entries are kept shell by shell: shell k
// holds every pair whose larger number is k, row k (k, 0..k) first, then
// column k (0..k-1, k). The pairs of nodes 0..n are therefore the first
// (n + 1)^2 entries, whatever n is: a network of n nodes touches that much
// of the matrix and no more, and clearing it is one block.
class NodeMatrix {
 public:
  static constexpr int kOrder = kMaxNodes + 1;

  static constexpr std::size_t entryIndex(int from, int to) {
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    return a >= b ? a * a + b : b * b + b + 1 + a;
  }
  // The number of entries of the pairs of nodes 0..last.
  static constexpr std::size_t entriesUpTo(int last) {
    return static_cast<std::size_t>(last + 1) * static_cast<std::size_t>(last + 1);
  }

  template <class Entry>
  class Row {
   public:
    Entry& operator[](int to) const {
      assert(to >= 0 && to < kOrder);
      return entries_[entryIndex(from_, to)];
    }

   private:
    friend class NodeMatrix;
    Row(Entry* entries, int from) : entries_(entries), from_(from) {}
    Entry* entries_;
    int from_;
  };

  Row<Amount> operator[](int from) {
    assert(from >= 0 && from < kOrder);
    return {entries_, from};
  }
  Row<const Amount> operator[](int from) const {
    assert(from >= 0 && from < kOrder);
    return {entries_, from};
  }

  // The entry at a position that entryIndex gave, for loops that walk the
  // storage in its own order.
  Amount& at(std::size_t index) { return entries_[index]; }
  Amount at(std::size_t index) const { return entries_[index]; }

  // Zeroes the pairs of nodes 0..last.
  void clearUpTo(int last);

 private:
  Amount entries_[static_cast<std::size_t>(kOrder) * kOrder] = {};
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

// The order in which one search scanned its nodes. Only a search handed a
// record keeps one: MaxFlow's searches keep none, so the record costs the
// program's own runs nothing.
struct ScanRecord {
  int Scanned[kMaxNodes] = {};
  int ScanCount = 0;
};

struct Network {
  // Set by the caller before MaxFlow: nodes 1..NodeCount, two of them the
  // source and the sink, and the capacity of every arc (0: no arc). Arcs
  // join nodes 1..NodeCount only.
  int NodeCount = 0;
  int Source = 0;
  int Sink = 0;
  NodeMatrix Capacity;
  // The flow on every arc: raised and lowered by Augment only.
  NodeMatrix Flow;
  // True until a search fails to reach the sink; the caller sets it before
  // MaxFlow (clear() does). Every member starts at zero, so that fixed
  // storage holding a network takes no room in the executable.
  bool PathFound = false;
  Label Labels[kMaxNodes + 1] = {};

  // Makes the network ready for a new run: no nodes, no arcs, no flow, no
  // labels, PathFound true. Only what the last network used (its nodes'
  // entries, see NodeMatrix) is cleared, as nothing else was ever written.
  void clear();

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
  // What indexArcs records of node v's arcs.
  struct NodeArcs {
    // The nodes i with Capacity[v][i] or Capacity[i][v] non-zero.
    NodeSet neighbours;
    // The nodes i with Flow[v][i] < Capacity[v][i].
    NodeSet forwardRoom;
    // The nodes i with Flow[i][v] > 0.
    NodeSet flowIn;
  };

  template <class Record>
  void search(Record& record);
  // Records the arc from -> to, whose entries sit at `index`, in the sets.
  void noteArc(int from, int to, std::size_t index);
  // Keeps the room sets in step with Flow[from][to] after a change.
  void noteFlowChange(int from, int to);

  NodeArcs arcs_[kMaxNodes + 1] = {};
};

}  // namespace gridfill
