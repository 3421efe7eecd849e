/*
 * Turns result codes into message texts and matches device reports to a unit address. Error text
 * flows from code to string id to loaded string, and derived models can replace the virtual steps.
 * Hints pass to the document when there is one.
 */
#include "units/unit_component.h"

#include "link/device_command.h"
#include "platform/core/codepage.h"
#include "units/unit_document.h"
#include "units/unit_strings.h"

CUnitComponent::CUnitComponent(int unitAddress, CCommDriver* link, CUnitDocument* document)
    : m_nUnitAddress(unitAddress), m_pLink(link), m_pDocument(document) {
  if (unitAddress != 0) m_pCommand = std::make_unique<CDeviceCommand>(unitAddress, link);
}

// Defaulted here because unique_ptr needs the complete CDeviceCommand to delete it.
CUnitComponent::~CUnitComponent() = default;

int CUnitComponent::RootErrorStringId(int code) {
  switch (code) {
    case lres::kNoResponse: return unitstr::kNoResponse;
    case lres::kCannotExecute: return unitstr::kCannotExecute;
    case lres::kNoText: return unitstr::kNoText;
    case lres::kNoToc: return unitstr::kNoToc;
    default: return unitstr::kCommError;
  }
}

std::string CUnitComponent::RootErrorText(int code) { return LoadUnitString(RootErrorStringId(code)); }

void CUnitComponent::GetErrorText(int code, std::string* out) const { *out = RootErrorText(code); }

std::string CUnitComponent::GetErrorTextUtf8(int code) const {
  std::string text;
  // The virtual call lets a derived model's text be converted too.
  GetErrorText(code, &text);
  return plat::ToUtf8(text);
}

int CUnitComponent::Refresh() { return 0; }

bool CUnitComponent::OnDeviceEvent(DeviceEventCode code, std::uint32_t /*param*/) {
  // Masking drops bit 3, so high bytes 0xC1 and 0xC9 both match address 0xC1.
  return ((code >> 8) & 0xF7) == m_nUnitAddress;
}

void CUnitComponent::Broadcast(const CUpdateHint& hint) const {
  if (m_pDocument != nullptr) m_pDocument->Broadcast(hint);
}
