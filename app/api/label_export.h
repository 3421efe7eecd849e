#pragma once
// The label exporter as the document sees it.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.

// The label exporter (CLabelExport).
class CLabelExportApi {
 public:
  virtual ~CLabelExportApi() = default;
  virtual int GetSelectedProgram() const = 0;
  virtual void SetSelectedProgram(int kind) = 0;
  virtual bool IsProgramInstalled(int kind) const = 0;
};
