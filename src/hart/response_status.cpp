/*
 * Maps HART response codes and communication-error summary bytes to display text. A code is looked
 * up first in the table of the group its command belongs to, so a command's own texts win over the
 * shared meanings. Only commands outside every group fall back to the single-definition codes. The
 * group table is built once, on first use, as a function-local static.
 */
#include "hart/response_status.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tv {
namespace {

struct CodeText {
  int code;
  const char* text;
};

// Commands that share one set of code texts. An empty code list makes every code but 64 read
// "Undefined" for those commands.
struct Group {
  std::vector<int> commands;
  std::vector<CodeText> codes;
};

// Texts shared by several groups.
constexpr const char* kTooFewBytes = "Error, Too Few Bytes Received";
// Where several groups give a code the same meaning, they share one of these texts, so the wording
// stays the same. A group that needs other wording writes its own literal, as commands 22 and 48
// do.
constexpr const char* kTooFewDataBytes = "Error, Too Few Data Bytes Received";
constexpr const char* kDeviceSpecific = "Error, Device Specific Command Error";
constexpr const char* kWriteProtect = "Error, In Write Protect Mode";
constexpr const char* kAccess = "Error, Access Restricted";
constexpr const char* kBusy = "Error, Busy";
constexpr const char* kInvalidSelection = "Error, Invalid Selection";
constexpr const char* kTooLarge = "Error, Passed Parameter Too Large";
constexpr const char* kTooSmall = "Error, Passed Parameter Too Small";
constexpr const char* kTooHigh = "Error, Applied Process Too High";
constexpr const char* kTooLow = "Error, Applied Process Too Low";
constexpr const char* kSpanTooSmall = "Warning, Span Too Small (Device Accuracy May Be Impaired)";
constexpr const char* kInvalidSpan = "Error, Invalid Span";

// Response codes every HART command gives the same meaning.
constexpr CodeText kSingleDefinitionCodes[] = {
    {2, kInvalidSelection}, {3, kTooLarge},     {4, kTooSmall}, {5, kTooFewDataBytes},
    {6, kDeviceSpecific},   {7, kWriteProtect}, {16, kAccess},  {32, kBusy},
};

// No command number appears in two groups, so the first group that lists a command is the only
// one.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {{0, 11, 21}, {}},
      {{1, 2, 3}, {{6, kDeviceSpecific}, {8, "Warning - Update Failure"}, {16, kAccess}}},
      {{6},
       {{2, "Error, Invalid Polling Address"},
        {5, kTooFewBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {12, "Error, Invalid Mode Selection"},
        {16, kAccess},
        {32, kBusy}}},
      {{7, 8}, {{16, kAccess}}},
      {{9},
       {{2, kInvalidSelection},
        {5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {8, "Warning, Update Failure"},
        {16, kAccess}}},
      {{12, 13, 14, 15, 16, 20}, {{16, kAccess}, {32, kBusy}}},
      {{17, 19},
       {{5, kTooFewBytes}, {6, kDeviceSpecific}, {7, kWriteProtect}, {16, kAccess}, {32, kBusy}}},
      {{18},
       {{5, kTooFewBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {9, "Error, Invalid Date Code Detected"},
        {16, kAccess},
        {32, kBusy}}},
      {{22},
       {{5, kTooFewBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {16, kAccess},
        {32, "Error, Busy (DR could not be started)"},
        {33, "Error, DR Initiated"},
        {34, "Error, DR Running"},
        {35, "Error, DR Dead"},
        {36, "Error, DR Conflict"}}},
      {{34},
       {{3, kTooLarge},
        {4, kTooSmall},
        {5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {8, "Warning, Set To Nearest Possible Value"},
        {16, kAccess},
        {32, kBusy}}},
      {{35},
       {{2, kInvalidSelection},
        {5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {8, "Warning, Set To Nearest Possible Value (Upper or Lower Range Pushed)"},
        {9, "Error, Lower Range Value Too High"},
        {10, "Error, Lower Range Value Too Low"},
        {11, "Error, Upper Range Value Too High"},
        {12, "Error, Upper Range Value Too Low"},
        {13, "Error, Upper and Lower Range Values Out Of Limits"},
        {14, kSpanTooSmall},
        {16, kAccess},
        {18, "Error, Invalid Units Code"},
        {29, kInvalidSpan},
        {32, kBusy}}},
      {{36},
       {{6, kDeviceSpecific},
        {7, kWriteProtect},
        {8, "Warning, Set To Nearest Possible Value (Upper Range Pushed)"},
        {9, kTooHigh},
        {10, kTooLow},
        {14, kSpanTooSmall},
        {16, kAccess},
        {29, kInvalidSpan},
        {32, kBusy}}},
      {{37},
       {{6, kDeviceSpecific},
        {7, kWriteProtect},
        {9, kTooHigh},
        {10, kTooLow},
        {14, "Warning, New Lower Range Value Pushed"},
        {16, kAccess},
        {29, kInvalidSpan},
        {32, kBusy}}},
      {{38}, {{6, kDeviceSpecific}, {7, kWriteProtect}, {16, kAccess}}},
      {{40, 140},
       {{3, kTooLarge},
        {4, kTooSmall},
        {5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {11, "Error, Loop Current Not Active Device in Multidrop Mode"},
        {16, kAccess},
        {32, kBusy}}},
      {{42}, {{6, kDeviceSpecific}, {16, kAccess}, {32, kBusy}}},
      {{44, 47},
       {{2, kInvalidSelection},
        {5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {7, kWriteProtect},
        {16, kAccess},
        {32, kBusy}}},
      {{48},
       {{5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {8, "Warning, Update in Progress"},
        {14, "Warning, Status bytes mismatch"},
        {16, kAccess}}},
      {{59},
       {{2, kInvalidSelection},
        {5, kTooFewDataBytes},
        {6, kDeviceSpecific},
        {8, "Warning, Update Failure"},
        {16, kAccess}}},
      {{122, 137}, {{5, kTooFewDataBytes}}},
      {{123, 126, 127, 129, 132}, {{5, kTooFewDataBytes}, {7, kWriteProtect}}},
      {{130, 133, 135}, {{2, kInvalidSelection}, {5, kTooFewDataBytes}, {7, kWriteProtect}}},
      {{131, 136, 141, 149, 160, 161}, {{2, kInvalidSelection}, {5, kTooFewDataBytes}}},
  };
  return groups;
}

}  // namespace

std::optional<std::string> ResponseCodeText(int command, int code) {
  // 64 is checked before the groups, for every command.
  if (code == 64) return "Error, Command Not Implemented";
  for (const auto& g : Groups()) {
    // Examples: (35, 14) gives the span-too-small warning. (0, 5) gives "Undefined", because the
    // group for 0, 11 and 21 lists no codes. (50, 5) falls through to the shared
    // too-few-data-bytes text, and (50, 9) gives nothing.
    if (std::find(g.commands.begin(), g.commands.end(), command) == g.commands.end()) continue;
    for (const auto& c : g.codes) {
      if (c.code == code) return std::string(c.text);
    }
    // A listed command never reaches the shared codes below, even for a code such as 3 that they
    // define: command 6 with code 3 is "Undefined".
    return "Undefined";
  }
  // A command without texts of its own: the codes that mean the same for every command.
  for (const auto& c : kSingleDefinitionCodes) {
    if (c.code == code) return std::string(c.text);
  }
  return std::nullopt;
}

std::string CommErrorText(int summary) {
  // Bits are tested from high to low, and each set bit appends its name, which carries its own
  // leading space.
  static const std::pair<int, const char*> kFlags[] = {{0x40, " ParityErr"},
                                                       {0x20, " OverRunErr"},
                                                       {0x10, " FramingErr"},
                                                       {0x08, " CheckSumErr"},
                                                       {0x02, " BuffOverflow"}};
  // Starts from the fixed prefix, so a summary with no listed bit still gives "Comm Error" alone.
  std::string text = "Comm Error";
  for (const auto& [bit, name] : kFlags) {
    // Example: 0x48 gives "Comm Error ParityErr CheckSumErr", while bits 0x04 and 0x01 add
    // nothing.
    if (summary & bit) text += name;
  }
  return text;
}

}  // namespace tv
