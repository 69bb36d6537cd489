// The subnet and container links of every node, read at once for a large
// network. Neither nsmap nor container_members has an index that starts
// with the node's id, so each per-node lookup reads the whole table and a
// stage that looked up every node would grow with the square of the
// network. The sets are read once instead; a network below the threshold
// keeps its per-node lookups.
#ifndef SCHEMON_CHECK_NODE_LINKS_H_
#define SCHEMON_CHECK_NODE_LINKS_H_

#include <vector>

// Networks with at least this many nodes have their links read at once.
constexpr int kNodesForLinkSets = 500;

class NodeLinks {
 public:
  // Reads the node ids of nsmap and the object ids of container_members
  // through the execution layer (traced; a failure is reported there).
  // Returns false when either select failed; the sets are then empty and
  // the caller looks up each node instead.
  bool Read();

  // Whether the node had a subnet link or a container membership when the
  // sets were read.
  bool Linked(int node_id) const;

 private:
  std::vector<int> ids_;  // sorted, without duplicates
};

#endif  // SCHEMON_CHECK_NODE_LINKS_H_
