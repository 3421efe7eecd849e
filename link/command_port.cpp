// CDeviceCommand: sending a request without waiting, through the driver's
// command port when one is installed.
#include "link/command_port.h"

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/wire.h"

int CDeviceCommand::SendPacket(const std::uint8_t* packet, int size) {
  if (m_pDriver == nullptr) return lres::kCancelled;
  if (CCommandPort* port = m_pDriver->GetCommandPort()) return port->Send(packet, size);
  return m_pDriver->Send(packet, size);
}
