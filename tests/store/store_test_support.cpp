/*
 * Helpers shared by the store tests: field-by-field record printers for failure messages,
 * temporary folders, seeded records, raw file bytes, SQLite access that bypasses the store, and
 * running a body in a forked child. The printers walk the schema's field tables, so each field
 * listed there is shown. Raw access goes through a small connection class that opens existing
 * files read-write only and throws std::runtime_error with SQLite's message on failure. Each
 * public Raw function opens and closes its own connection per call.
 */
#include "store_test_support.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "store/schema.h"

namespace tv {
namespace {

// Prints each field in the schema table by visiting its member pointer. Texts go in quotes and
// floating values get 17 significant digits, so values that differ only in the last bits still
// print differently; everything else uses its own operator<<.
template <class R, std::size_t N>
void PrintFields(const R& record, const std::array<FieldDef<R>, N>& fields, std::ostream* os) {
  *os << "{";
  for (const auto& f : fields) {
    *os << " " << f.Name << "=";
    std::visit(
        [&](auto member) {
          using V = std::decay_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<V, std::string>) {
            *os << '"' << record.*member << '"';
          } else if constexpr (std::is_floating_point_v<V>) {
            *os << std::setprecision(17) << record.*member;
          } else {
            *os << record.*member;
          }
        },
        f.Member);
  }
  *os << " }";
}

}  // namespace

void PrintTo(const TConfiguration_Record& r, std::ostream* os) {
  PrintFields(r, schema::kConfigurationFields, os);
}
void PrintTo(const TDevice_Record& r, std::ostream* os) {
  PrintFields(r, schema::kDeviceFields, os);
}
void PrintTo(const TTank_Record& r, std::ostream* os) {
  *os << "Device_ID=" << r.Device_ID << " ";
  PrintFields(r, schema::kTankFields, os);
}

}  // namespace tv

namespace tv::test {

namespace {

// Memory-backed where the system has it: the tests check what the store writes, not how fast
// the disk makes it durable, and thousands of syncs would otherwise dominate the run.
fs::path TempRoot() {
  std::error_code ec;
  // The error_code overload keeps a missing /dev/shm from throwing; if /dev/shm is absent or not
  // writable, the system temp directory is used.
  if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (TempRoot() / "tankvista-store-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer in place and creates the folder, so the pattern
  // string ends up holding the new path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Owner permissions are added back first, so a test that made something unreadable or unwritable
  // does not block removal. Errors go to ec, so a failed removal does not throw from the
  // destructor.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

TConfiguration_Record SeededConfiguration(int seed) {
  TConfiguration_Record c;
  c.Config_ID = 1;
  // For seed 2: TankCount 2, Installed_Date 45000.25, Spare1 2, Spare2 -3, SpareF1 1.0, SpareB1
  // true and SpareB2 false.
  c.TankCount = seed % 7;
  c.Installed_Date = 45000 + seed / 8.0;
  c.AlarmEmailContact = "alarm" + std::to_string(seed) + "@plant.example";
  c.Zorvek_IP = "10.0.0." + std::to_string(seed % 250);
  c.Zorvek_Support = "Support \xE9quipe " + std::to_string(seed);
  // Between one and ninety 'z's, depending on seed.
  c.Zorvek_Spare = std::string(seed % 90 + 1, 'z');
  c.Spare1 = seed;
  c.Spare2 = -seed - 1;
  c.SpareF1 = static_cast<float>(seed) * 0.25f + 0.5f;
  c.SpareB1 = seed % 2 == 0;
  c.SpareB2 = seed % 2 != 0;
  return c;
}

TDevice_Record SeededDevice(int id, int seed) {
  TDevice_Record d;
  d.Device_ID = id;
  // For seed 3: TankID 4, CommType 4, PollingAddress 4, DeviceID 25, Protocol 5, MultiDrop false
  // and Device_Enabled false.
  d.TankID = seed % 50 + 1;
  d.CommType = seed % 5 + 1;
  d.CommNumber = seed;
  d.PollingAddress = seed % 15 + 1;
  d.MultiDrop = seed % 2 == 0;
  d.MultiDropMaster = seed % 2 != 0;
  d.IP_Address = "192.168.1." + std::to_string(seed % 250);
  d.IP_SubNet = "255.255.255.0";
  d.IP_Gateway = "192.168.1.1";
  d.ManufactureID_Code = seed % 200 + 1;
  d.ManufactureID_Device_Type = seed % 100 + 2;
  d.ManufactureID = seed + 3;
  d.DeviceID = seed * 7 + 4;
  d.Protocol = seed % 3 + 5;
  d.Device_Enabled = seed % 2 == 0;
  return d;
}

TTank_Record SeededTank(int id, int seed) {
  TTank_Record t;
  // f adds the seed in steps of 0.125 and d adds seed / 3. For example, seed 5 gives
  // Maximum_Height 1.625 and Diameter about 2.667.
  const auto f = [seed](float k) { return static_cast<float>(seed) * 0.125f + k; };
  const auto d = [seed](double k) { return seed / 3.0 + k; };
  const bool even = seed % 2 == 0;
  t.Device_ID = id;
  t.Name = "Tank \xC4" + std::to_string(seed);
  t.Material = "Diesel " + std::to_string(seed);
  t.Location = "Yard " + std::to_string(seed % 9);
  t.TankShape = seed % 4 + 1;
  t.Diameter = d(1), t.Height = d(2), t.Radius = d(3), t.Length = d(4), t.Width = d(5);
  t.Density = d(0.85);
  t.Units = seed % 4 + 44;
  t.Mass_Units = seed % 3 + 60;
  t.Maximum_Height = f(1), t.Minimum_Height = f(2), t.Alarm_Max_Height = f(3);
  t.Alarm_Max_Level = f(4), t.Alarm_Min_Level = f(5), t.Alarm_Max_Percent = f(6);
  t.Alarm_Min_Percent = f(7);
  // Even seeds set one group of flags and clear the other, and odd seeds do the reverse, so two
  // seeds of different parity differ in every flag set here.
  t.Email_Alarm = t.ShowName = t.ShowMaterial = t.ShowVolume = t.ShowLevel = even;
  t.ShowDetails = t.TankPanel_Created = t.Level_Alarm_On = t.SpareB1 = even;
  t.ShowLocation = t.ShowTank = t.ShowMass = t.ShowPercent = t.TankPanel_Visible = !even;
  t.Height_Alarm_On = t.Percent_Alarm_On = t.SpareB2 = !even;
  t.SpareF1 = f(8), t.SpareF2 = f(9);
  t.SpareS1 = "s1-" + std::to_string(seed);
  t.SpareS2 = "s2-" + std::to_string(seed);
  t.Spare1 = seed, t.Spare2 = seed + 1, t.Spare3 = -seed, t.Spare4 = seed * 2, t.Spare5 = 99;
  t.Volume_Units = 40 + seed % 4;
  t.Alarm_Deadband = f(10);
  return t;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

namespace {

class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    // No SQLITE_OPEN_CREATE flag: a missing path fails here instead of being created as an empty
    // database.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      Fail("open");
    }
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Every row of the query, each column through `cell`.
  std::vector<std::vector<std::string>> Query(const std::string& sql, const std::string& bound,
                                              std::string (*cell)(sqlite3_stmt*, int)) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(sql);
    // Only parameter 1 is ever bound, and only when `bound` is non-empty; SQLITE_TRANSIENT makes
    // SQLite take its own copy of the text.
    if (!bound.empty()) sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::vector<std::string>> rows;
    int rc = 0;
    // Statements that return no rows, such as ALTER or DELETE, reach SQLITE_DONE on the first step
    // and give an empty result, which is how RawExecute runs them.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        row.push_back(cell(stmt, c));
    }
    sqlite3_finalize(stmt);
    // The statement is finalized before an error is reported.
    if (rc != SQLITE_DONE) Fail(sql);
    return rows;
  }

 private:
  // Appends SQLite's latest message for this connection to what failed.
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
};

std::string Text(sqlite3_stmt* stmt, int c) {
  const auto* text = sqlite3_column_text(stmt, c);
  return text == nullptr ? "" : reinterpret_cast<const char*>(text);
}

std::string TypedValue(sqlite3_stmt* stmt, int c) {
  // Indexed by sqlite3_column_type, whose codes run from SQLITE_INTEGER = 1 to SQLITE_NULL = 5, so
  // slot 0 is unused. A NULL cell reads as "null:", since its text pointer is null.
  static const char* const kTypes[] = {"", "integer", "real", "text", "blob", "null"};
  return std::string(kTypes[sqlite3_column_type(stmt, c)]) + ":" + Text(stmt, c);
}

}  // namespace

std::vector<std::vector<std::string>> RawQuery(const fs::path& file, const std::string& sql) {
  return RawDb(file).Query(sql, "", &TypedValue);
}

std::vector<std::vector<std::string>> RawRows(const fs::path& file, const std::string& table) {
  // Ordering by ID needs a table with an ID column, as tbConfiguration and tbDevice have.
  return RawQuery(file, "SELECT * FROM " + table + " ORDER BY ID");
}

std::vector<std::string> RawColumns(const fs::path& file, const std::string& table) {
  std::vector<std::string> columns;
  for (const auto& row :
       RawDb(file).Query("SELECT name, type FROM pragma_table_info(?1)", table, &Text)) {
    columns.push_back(row[0] + " " + row[1]);
  }
  return columns;
}

void RawExecute(const fs::path& file, const std::string& sql) {
  // Any rows the statement returns are discarded.
  RawDb(file).Query(sql, "", &Text);
}

std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  // Child side: it reports only through the pipe, and _exit skips the atexit handlers and static
  // destructors copied from the parent. A short write gives exit status 1.
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("unexpected exception: ") + e.what();
    }
    const ssize_t written = write(fds[1], result.data(), result.size());
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  // Closing the parent's write end lets read return 0 once the child closes its own end, which
  // ends the loop.
  close(fds[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A crash, a signal or a short write counts as failure and replaces whatever was read.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed";
  return result;
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no set order, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tv::test
