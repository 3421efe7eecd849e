#pragma once
// CUnitComponent: the root of the model of every addressable unit of the
// stereo (the main unit, the decks). It binds a model to one unit address,
// owns the command object for that address, and keeps the communication
// driver and the document it reports to. The document and the main frame
// use every model through its virtual operations: the text of a result
// code, the refresh after connecting and the offer of a device report.
//
// User-interface thread only: reports reach OnDeviceEvent from the main
// frame's message handler, never from the link's threads.
#include <cstdint>
#include <memory>
#include <string>

#include "link/wire.h"

class CCommDriver;
class CDeviceCommand;
class CUnitDocument;
class CUpdateHint;

class CUnitComponent {
 public:
  // With an address other than 0, creates the command object for (address,
  // driver); a model of address 0 has none. The driver may be null (no
  // equipment); the document may be null (no views).
  CUnitComponent(int unitAddress, CCommDriver* link, CUnitDocument* document);
  virtual ~CUnitComponent();
  CUnitComponent(const CUnitComponent&) = delete;
  CUnitComponent& operator=(const CUnitComponent&) = delete;

  // The message text of a result code (the table below; derived models
  // extend it and fall back to it). Uses no member.
  virtual void GetErrorText(int code, std::string* out) const;
  // The same text in UTF-8, whole also where the program's code page has no
  // characters for it (the message boxes take this).
  virtual std::string GetErrorTextUtf8(int code) const;
  // Re-reads the unit's state after connecting: 0 or a result code. The
  // root does nothing.
  virtual int Refresh();
  // Offers a device report (its DeviceEventCode and 32-bit parameter).
  // True when the report is this unit's: ((code >> 8) & 0xF7) equals the
  // unit address. Derived models test this first, then handle the codes.
  virtual bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param);

  // The root's table: -10000 "No response from disc device.", -10001
  // "Cannot execute this operation.", -10002 "Text information not found.",
  // -10003 "TOC information not found.", any other code "Communication
  // error occurred.".
  static std::string RootErrorText(int code);
  // The string id of a code in the root's table.
  static int RootErrorStringId(int code);

  int GetUnitAddress() const { return m_nUnitAddress; }
  CDeviceCommand* GetCommand() const { return m_pCommand.get(); }
  CCommDriver* GetLink() const { return m_pLink; }
  CUnitDocument* GetDocument() const { return m_pDocument; }

 protected:
  // The document's update-all-views with this hint (nothing without one).
  void Broadcast(const CUpdateHint& hint) const;

  std::unique_ptr<CDeviceCommand> m_pCommand;
  int m_nUnitAddress;
  CCommDriver* m_pLink;
  CUnitDocument* m_pDocument;
};
