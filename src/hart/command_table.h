#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tv {

class THART_Base;
using Msg_t = std::span<const std::uint8_t>;

// One HART command as the program knows it: its number, its name in a frame log, the session's
// reader of its reply (a model may override the reader), and how a request for it is laid out
// where that is not a layout of its own: without data bytes, or with the one operation byte of
// the maker's commands. Adding a command is a row here and its reader.
struct CommandRow {
  int Number = 0;
  std::string_view Name;                        // empty: shown as "Command N"
  void (THART_Base::*Reader)(Msg_t) = nullptr;  // none: accepted and decoded no further
  bool NoData = false;
  bool OperationByte = false;
};

// Every command, sorted by number.
std::span<const CommandRow> CommandTable();
// The row of a command; nullptr for one the program has no use for.
const CommandRow* FindCommand(int number);

}  // namespace tv
