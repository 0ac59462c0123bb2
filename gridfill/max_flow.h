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

#include <bit>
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

  // The nodes first..last (both included).
  static NodeSet range(int first, int last) {
    NodeSet set;
    for (int node = first; node <= last; ++node) set.add(node);
    return set;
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

  std::uint64_t words_[4] = {};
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

struct Network {
  // Set by the caller before MaxFlow: nodes 1..NodeCount, two of them the
  // source and the sink, and the capacity of every arc (0: no arc). Arcs
  // join nodes 1..NodeCount only.
  int NodeCount = 0;
  int Source = 0;
  int Sink = 0;
  Amount Capacity[kMaxNodes + 1][kMaxNodes + 1] = {};
  // The flow on every arc: raised and lowered by Augment only.
  Amount Flow[kMaxNodes + 1][kMaxNodes + 1] = {};
  Label Labels[kMaxNodes + 1] = {};
  // True until a search fails to reach the sink; the caller sets it before
  // MaxFlow (clear() does). Every member starts at zero, so that fixed
  // storage holding a network takes no room in the executable.
  bool PathFound = false;

  // The nodes that the last search scanned, in the order it scanned them.
  int Scanned[kMaxNodes] = {};
  int ScanCount = 0;

  // Makes the network ready for a new run: no nodes, no arcs, no flow, no
  // labels, PathFound true. Only the matrix square that the last
  // network used is cleared, as nothing outside it was ever written.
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
  // labelled, or with PathFound false and no flow changed.
  void LabelSearch();
  // Raises the flow along the labelled path from `node` back to the source by
  // the sink's Bottleneck. Called with the sink after a search labelled it.
  void Augment(int node);

 private:
  // Keeps the room sets in step with Flow[from][to] after a change.
  void noteFlowChange(int from, int to);

  // neighbours_[v]: the nodes i with Capacity[v][i] or Capacity[i][v] non-zero.
  NodeSet neighbours_[kMaxNodes + 1] = {};
  // forwardRoom_[v]: the nodes i with Flow[v][i] < Capacity[v][i].
  NodeSet forwardRoom_[kMaxNodes + 1] = {};
  // flowIn_[v]: the nodes i with Flow[i][v] > 0.
  NodeSet flowIn_[kMaxNodes + 1] = {};
};

}  // namespace gridfill
