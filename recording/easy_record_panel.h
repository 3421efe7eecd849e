#pragma once
// The settings step of the easy recording wizard and its second panels:
// CEasyRecordPanel says in one sentence what will be recorded and starts
// it; CEasyMdSpacePanel prepares the MD (recording mode, erasing a range
// of tracks, the recordable time); CEasyMdSpacePanelEx picks the album of
// the hard-disk unit with a CEasyMenuWnd.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>

#include "platform/ui/menu.h"
#include "recording/easy_panel.h"
#include "units/source_type.h"

class CAppObjects;
class CAppSettings;
class CEasyRecordPanel;

// The album picker: a menu button whose list is the album menu of the
// hard-disk unit (albums 1-500 in tens, play lists 501-510).
class CEasyMenuWnd {
 public:
  static constexpr int kCommandBase = 10000;
  static constexpr int kAlbums = 500;
  static constexpr int kPlayLists = 10;

  CEasyMenuWnd(plat::Window* owner, CAppObjects* objects, const CAppSettings* settings)
      : m_pOwner(owner), m_pObjects(objects), m_pSettings(settings) {}
  void Place(plat::RECT rc) { m_rc = rc; }
  plat::RECT GetRect() const { return m_rc; }
  // Builds the album menu (null while the main unit is on another
  // function than the hard-disk unit, and without settings).
  static plat::Menu BuildMenu(const CAppSettings* settings);
  // Opens the list at the button and selects the chosen album; false when
  // it did not open.
  bool OpenList();
  void Draw(plat::Dc& dc, const plat::Font& font) const;
  // The album of a menu command (0 for none).
  static int AlbumOfCommand(plat::UINT_PTR command);

 private:
  plat::Window* m_pOwner;
  CAppObjects* m_pObjects;
  const CAppSettings* m_pSettings;
  plat::RECT m_rc{};
};

class CEasyMdSpacePanel : public CEasyStepPanel {
 public:
  static constexpr int kTemplate = 2274;
  static constexpr int kWidth = 338;
  static constexpr int kHeight = 241;
  static constexpr plat::UINT kCmdClosed = 127;
  static constexpr plat::COLORREF kField = plat::RGB(102, 110, 176);
  static constexpr plat::RECT kModeFrame{20, 62, 314, 113};
  static constexpr plat::RECT kEraseFrame{20, 126, 314, 177};
  static constexpr plat::RECT kFromField{120, 141, 187, 165};
  static constexpr plat::RECT kToField{240, 141, 307, 165};
  static constexpr ButtonSpec kOk{{2305, 65, 2350, 86}, {212, 205}};
  static constexpr ButtonSpec kCancelMd{{2351, 65, 2396, 86}, {264, 205}};
  static constexpr int kPicture = 2480;
  static constexpr int kCaptionMode = 2423;
  static constexpr int kCaptionErase = 2424;
  static constexpr plat::UINT kFromId = 1001;
  static constexpr plat::UINT kToId = 1002;

  // pictureId: the step picture (the album picker has its own).
  CEasyMdSpacePanel(CEasyWizard* wizard, CEasyRecordPanel* recordPanel, int pictureId = kPicture);
  ~CEasyMdSpacePanel() override;

  static plat::POINT RadioAt(int mode) { return {37 + 67 * mode, 82}; }
  int GetMode() const { return m_nMode; }
  int GetTrackCount() const { return m_nTracks; }
  int GetRecordableSeconds() const { return m_nSeconds; }
  // The line of the recordable time, as drawn.
  std::string TimeLine() const;
  // The range fields (the edit controls' texts).
  void SetRange(const std::string& from, const std::string& to);
  void ChooseMode(int mode);

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;
  bool OnContentPress(plat::POINT pt) override;
  bool IsHeld() const override { return m_bErasing || m_bChangingMode; }
  void OnArrowKey(int vk) override;
  void OnCancel() override;
  void OnOK() override;
  virtual void Erase();
  void Close();
  void DrawFrame(plat::Dc& dc, plat::RECT frame, const plat::Bitmap& caption) const;

  CEasyRecordPanel* m_pRecord;
  plat::Bitmap m_captionMode;
  plat::Bitmap m_captionErase;

 private:
  void ReadTime();
  int m_nMode = 0;
  int m_nTracks = 0;
  int m_nSeconds = -1;  // unknown until read
  bool m_bErasing = false;
  bool m_bChangingMode = false;
  plat::Edit* m_pFrom = nullptr;
  plat::Edit* m_pTo = nullptr;
};

class CEasyMdSpacePanelEx : public CEasyMdSpacePanel {
 public:
  static constexpr plat::RECT kAlbumFrame{20, 97, 314, 148};
  static constexpr plat::RECT kMenuRect{36, 113, 298, 138};
  static constexpr int kCaptionAlbum = 2425;
  static constexpr int kAlbumPicture = 2481;
  static constexpr ButtonSpec kOkEx{{2076, 63, 2103, 84}, {212, 205}};
  static constexpr ButtonSpec kCancelEx{{2104, 63, 2157, 84}, {264, 205}};

  CEasyMdSpacePanelEx(CEasyWizard* wizard, CEasyRecordPanel* recordPanel);
  CEasyMenuWnd& Menu() { return m_menu; }

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;
  bool OnContentPress(plat::POINT pt) override;
  void OnArrowKey(int) override {}
  void OnOK() override { Close(); }

 private:
  CEasyMenuWnd m_menu;
  plat::Bitmap m_captionAlbum;
};

class CEasyRecordPanel : public CEasyStepPanel {
 public:
  static constexpr int kTemplate = 2272;
  static constexpr int kPicture = 2421;
  static constexpr plat::COLORREF kMessageColour = plat::RGB(255, 65, 15);
  static constexpr plat::RECT kMessageRect{74, 100, 284, 126};
  static constexpr ButtonSpec kStart{{2158, 63, 2227, 84}, {18, 174}};
  static constexpr ButtonSpec kSecond{{2414, 0, 2562, 27}, {74, 121}};

  explicit CEasyRecordPanel(CEasyWizard* wizard);
  ~CEasyRecordPanel() override;

  void BuildTexts();
  const std::string& Line1() const { return m_line1; }
  const std::string& Line2() const { return m_line2; }
  CEasyMdSpacePanel* SecondPanel() const { return m_pSecond.get(); }
  void SetMessage(const std::string& text);
  void OpenSecondPanel();
  void OnStart();
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;
  bool IsHeld() const override { return m_pSecond != nullptr; }
  bool PreTranslateMessage(plat::MSG* msg) override;

 private:
  void OnSecondClosed();
  // True when the unit holds the disc; otherwise the message is shown.
  bool CheckDisc(FunctionSlot type, int disc);
  std::string m_line1;
  std::string m_line2;
  std::string m_message;
  std::unique_ptr<CEasyMdSpacePanel> m_pSecond;
};
