/*
 * Looks a command up in the command table and falls back to "Command N" when the row or its name
 * is missing.
 */
#include "trace/command_names.h"

#include "hart/command_table.h"

namespace tv {

std::string CommandName(int command) {
  const CommandRow* row = FindCommand(command);
  if (row != nullptr && !row->Name.empty()) return std::string(row->Name);
  return "Command " + std::to_string(command);
}

}  // namespace tv
