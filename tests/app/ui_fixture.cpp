/*
 * Builds a test harness that runs the program's panels against simulated sensors on a fixed clock
 * and virtual time. A fresh temporary folder holds the store, the Qt settings and one empty marker
 * file per present COM port. Simulated sensors and multidrop lines are kept by COM number.
 * Context() hands out a TankFrameContext whose port factory opens those simulations, whose modal
 * runner records each dialog title and passes the dialog to `driver`, and whose prompter records
 * message boxes for Messages().
 */
#include "ui_fixture.h"

#include <QComboBox>
#include <QSettings>
#include <fstream>
#include <stdexcept>

#include "app/polling_address_opener.h"
#include "comm/comm_type.h"
#include "comm/ui/comm_channel_selection.h"
#include "sim/simulated_port.h"

namespace tv::test {
namespace {

TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

// mkdtemp replaces the XXXXXX in place, so the returned path is the newly created unique folder;
// if it fails, the fixture throws.
std::filesystem::path FreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tv-ui-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

sim::SensorConfig Radar(int softwareRevision, int hardwareRevision) {
  sim::SensorConfig c;
  c.model = sim::Model::Radar;
  c.identity.softwareRevision = static_cast<std::uint8_t>(softwareRevision);
  c.identity.hardwareRevision = static_cast<std::uint8_t>(hardwareRevision);
  return c;
}

sim::SensorConfig Ultrasonic() {
  sim::SensorConfig c;
  c.model = sim::Model::Ultrasonic;
  return c;
}

UiFixture::UiFixture(const std::vector<sim::SensorConfig>& configs)
    : dir(FreshFolder()), queue(&FixedNow) {
  // The store uses the same fixed clock as the queue, so the times it records are the same on
  // every run.
  store = std::make_unique<TTankvistaDB>(dir, &FixedNow);
  // The user's Qt settings (fast polling) of this fixture only.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString((dir / "settings").string()));
  std::filesystem::create_directories(dir / "ports");
  std::filesystem::create_directories(dir / "dev");
  // With k starting at 1, configs.size()-1 devices are added, yet the loop below walks
  // configs.size() records from the first one. An empty vector adds none and configures none.
  for (std::size_t k = 1; k < configs.size(); ++k)
    store->New_Device(static_cast<int>(k));
  store->Get_First_Device();
  for (std::size_t k = 0; k < configs.size(); ++k) {
    // Tank k gets COM k+1; for example, configs[0] goes on COM1. Each record is saved before the
    // cursor moves on, and its sensor is registered under the same COM.
    const int com = static_cast<int>(k) + 1;
    TDevice_Record device = store->Get_Device();
    device.CommType = ctSerial_1200Baud;
    device.CommNumber = com;
    store->Save_DeviceChanges(device.Device_ID, device);
    store->Get_Next_Device();
    AddSensor(com, configs[k]);
  }
  // Rewinds the cursor so the test starts at the first device.
  store->Get_First_Device();
}

void UiFixture::AddSensor(int com, const sim::SensorConfig& config) {
  // The empty file named COMn under dir/ports marks the port as present; the temporary stream
  // closes it at once.
  std::ofstream(dir / "ports" / ("COM" + std::to_string(com)));
  // The sensor's clock starts at the current virtual time. Adding again on the same COM destroys
  // the earlier sensor.
  sensors[com] = std::make_unique<sim::SimulatedSensor>(config, scheduler.nowMs());
}

void UiFixture::AddLine(int com, const std::vector<sim::SensorConfig>& configs) {
  std::ofstream(dir / "ports" / ("COM" + std::to_string(com)));
  // The port factory checks lines before sensors, so a line shadows any single sensor on the same
  // COM.
  lines[com] = std::make_unique<sim::Multidrop>(configs, scheduler.nowMs());
}

UiFixture::~UiFixture() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(dir, ec);
}

TankFrameContext UiFixture::Context() {
  TankFrameContext c{scheduler, queue, *store, prompter};
  c.runModal = [this](QDialog& d) {
    modalTitles.push_back(d.windowTitle());
    // The driver is copied before the call, so a driver that reassigns `driver` does not destroy
    // the function that is running.
    const auto drive = driver;
    return drive ? drive(d) : static_cast<int>(QDialog::Rejected);
  };
  // Every successful open is appended to `opened`; an unknown COM throws and is not recorded.
  c.ports = [this](int com, Scheduler& s) -> std::unique_ptr<SerialPort> {
    if (const auto line = lines.find(com); line != lines.end()) {
      opened.push_back(com);
      return std::make_unique<sim::SimulatedPort>(s, *line->second);
    }
    const auto found = sensors.find(com);
    if (found == sensors.end()) throw std::runtime_error("no sensor on COM" + std::to_string(com));
    opened.push_back(com);
    return std::make_unique<sim::SimulatedPort>(s, *found->second);
  };
  c.folders = PortFolders{dir / "ports", dir / "dev"};
  // As the main window sets them.
  c.dialogs = Polling_Address_Dialogs();
  return c;
}

std::vector<QString> UiFixture::Messages() const {
  std::vector<QString> out;
  for (const auto& m : prompter.shown) {
    // Any kind other than error, information or warning is labelled "C:".
    const char* kind = m.kind == RecordingPrompter::Message::ErrorBox         ? "E:"
                       : m.kind == RecordingPrompter::Message::InformationBox ? "I:"
                       : m.kind == RecordingPrompter::Message::WarningBox     ? "W:"
                                                                              : "C:";
    out.push_back(QString::fromLatin1(kind) + m.text);
  }
  return out;
}

// The lambda captures `this`, so the fixture must outlive the driver.
std::function<int(QDialog&)> UiFixture::ChoosePort(int com) {
  return [this, com](QDialog& d) {
    // Casting to a reference throws std::bad_cast if the dialog is not the channel wizard.
    auto& w = dynamic_cast<TfrmCommChannelSelection&>(d);
    // Advances virtual time by the wizard's initialization delay, so the work it schedules on
    // opening has run before the first Next.
    scheduler.advance(TfrmCommChannelSelection::kInitializeMs);
    w.cmdNextClick();
    const int index =
        w.combo_HARTModem_SerialPortSelect->findText("Direct to COM" + QString::number(com));
    // If the port is not listed, the wizard is rejected without being finished.
    if (index < 0) return static_cast<int>(QDialog::Rejected);
    w.combo_HARTModem_SerialPortSelect->setCurrentIndex(index);
    w.combo_HARTModem_SerialPortSelectChange();
    w.cmdNextClick();
    w.cmdFinishedClick();
    return w.result();
  };
}

}  // namespace tv::test
