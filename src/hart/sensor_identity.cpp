/*
 * Copies the identity fields that command 0 filled in from a session into a report, then adds the
 * model choice, its display name and band, and the maker's name.
 */
#include "hart/sensor_identity.h"

#include "hart/manufacturers.h"
#include "hart/model_choice.h"

namespace tv {

IdentityReport TakeIdentity(const THART_Base& h) {
  IdentityReport r;
  r.FManufacture = h.Get_Manufacture();
  r.FDeviceType = h.Get_DeviceType();
  r.FURevision = h.Get_URevision();
  r.FDeviceRevision = h.Get_DeviceRevision();
  r.FSoftwareRevision = h.Get_SoftwareRevision();
  r.FHardwareRevision = h.Get_HardwareRevision();
  r.DEVID = h.Get_DeviceID();
  r.POLLING_ADD = h.Get_PollingAddress();
  r.TX_PREAMBLES = h.Get_Preamble();
  const ModelChoice choice = ChooseModel(h);
  r.model = ModelName(choice.model);
  r.frequency = choice.frequency;
  // A maker the table does not know leaves the name empty.
  r.manufacturer = ManufacturerName(r.FManufacture).value_or("");
  r.otherMaker = choice.model == SensorModel::OtherManufacturer;
  return r;
}

}  // namespace tv
