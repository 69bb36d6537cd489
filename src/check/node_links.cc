#include "check/node_links.h"

#include <algorithm>

#include "db/exec.h"

namespace {

// Appends column 0 of every row of query to ids; false when it fails.
bool AppendIds(const char* query, std::vector<int>* ids) {
  db_result_t result = ExecSelect(query);
  if (result == nullptr) return false;
  int count = DBGetNumRows(result);
  ids->reserve(ids->size() + static_cast<size_t>(count));
  for (int i = 0; i < count; i++) {
    ids->push_back(static_cast<int>(DBGetFieldULong(result, i, 0)));
  }
  DBFreeResult(result);
  return true;
}

}  // namespace

bool NodeLinks::Read() {
  ids_.clear();
  if (!AppendIds("SELECT node_id FROM nsmap", &ids_) ||
      !AppendIds("SELECT object_id FROM container_members", &ids_)) {
    ids_.clear();
    return false;
  }
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  return true;
}

bool NodeLinks::Linked(int node_id) const {
  return std::binary_search(ids_.begin(), ids_.end(), node_id);
}
