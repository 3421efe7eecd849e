/*
 * Turns key codes and text requests from the link into calls on the sources, and the sources'
 * reports into display requests for the worker. OnKey() hands number, time and power keys to their
 * own handlers and calls the source itself for transport keys. Reports first pass Shows(), which
 * drops them while m_bOn is false or when they belong to another function. m_nSourceState keeps
 * the last state taken from a source; the play/pause key and ShowTrackInfo() depend on it. At
 * power-on SetFunction() has to come before Enable(), which asks the main unit for the current
 * function.
 */
#include "pcaudio/pc_function.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "app/api/app_names.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "units/disc_deck.h"
#include "units/system_unit.h"
#include "units/unit_strings.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace pcfunc;
using namespace pcdisplay;

namespace {

constexpr const char* kProfileValue = "PCFunction";
constexpr int kTitleWaitMs = 1000;
constexpr int kBlinkMs = 500;

// The texts of the message codes ("Undefined!!" for the rest).
// Codes with the high byte 1 replace the line at once (request 9).
struct MessageRow {
  int code;
  int stringId;
};
// The codes go out as they stand. 352 to 355 are 0x160 to 0x163, so their high byte is 1 and
// ShowMessage() sends them by request 9; 97 is 0x61 and takes request 6.
constexpr MessageRow kMessages[] = {
    {kConnecting, 63473}, {kCannotPlay, 63476}, {kCannotPause, 63477}, {kCannotFound, 63478}, {kDisconnect, 63479},
};

// Copies at most N bytes and leaves the rest zero. A text that fills the field has no terminating
// zero, so the fields must be read by their size.
template <std::size_t N>
void Put(std::array<char, N>& field, const std::string& text) {
  field.fill(0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), N));
}

// A number right-aligned in a field of three.
std::string Number3(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", n);
  return text;
}

}  // namespace

CPcFunction::CPcFunction(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit, SourceOf sources,
                         Yielded yielded)
    : CUnitComponent(unit::kPcFunction, link, document),
      m_pMainUnit(mainUnit),
      m_sources(std::move(sources)),
      m_yielded(std::move(yielded)) {
  const int stored = plat::GetProfileInt(appsec::kConfiguration, kProfileValue, 0);
  // Any stored number other than the web radio's, a missing one included, gives the music library.
  m_nPcFunction = SlotFromNumber(stored) == slot::kWebRadio ? slot::kWebRadio : slot::kMusicLibrary;
}

CPcFunction::~CPcFunction() {
  // The display is cleared while the worker still runs; Stop() then waits for its thread to end.
  ResetDisplay();
  m_worker.Stop();
}

int CPcFunction::Start() {
  // A second call leaves a running worker alone but still frees the key guard.
  if (!m_worker.IsRunning()) m_worker.Start(GetCommand());
  m_bKeyBusy = false;
  return 0;
}

FunctionSlot CPcFunction::CurrentFunction() const {
  if (m_pMainUnit == nullptr) return slot::kNone;
  FunctionSlot current = slot::kNone;
  m_pMainUnit->GetFunction(&current);
  return current;
}

// While off nothing is shown, not even a report for kAnyFunction.
bool CPcFunction::Shows(int function) const {
  return m_bOn && (function == kAnyFunction || function == SlotNumber(CurrentFunction()));
}

// ---------------------------------------------------------------------------
// Reports

bool CPcFunction::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  // The base class sees the event first, and what it turns down goes no further here. Only the low
  // byte of the code picks the handler.
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  switch (static_cast<std::uint32_t>(code) & 0xFF) {
    case 0xC0: OnKey(static_cast<int>(param & 0xFF)); break;
    case 0xE8: {
      std::uint8_t q[64]{};
      // OnTextRequest() reads q[0] to q[12], hence the minimum of 13 bytes.
      if (GetLink() != nullptr && GetLink()->TakeDeviceEvent(static_cast<std::uint16_t>(param), q) >= 13) OnTextRequest(q);
      break;
    }
    default: break;
  }
  return true;
}

void CPcFunction::OnKey(int code) {
  const std::uint32_t now = plat::GetTickCount();
  // A held key acts once: after a different key, arrivals at 0, 80 and 160 ms give one action,
  // because each repeat renews m_nLastArrival and the gap stays within kRepeatMs. The unsigned
  // subtraction stays right when the tick count wraps.
  if (code == m_nLastKey && m_nLastKey != 0) {
    const bool repeat = now - m_nLastArrival <= kRepeatMs;
    m_nLastArrival = now;
    if (repeat) return;
    m_nLastKey = 0;
  } else {
    m_nLastKey = code;
    m_nFirstArrival = m_nLastArrival = now;
  }
  // A key that arrives while another is still being handled is dropped, though its arrival has
  // been noted above.
  if (m_bKeyBusy) return;
  m_bKeyBusy = true;
  const FunctionSlot function = CurrentFunction();
  CDiscDeck* source = Source(function);
  // The range 16 to 23 also takes in codes without a case below; they cancel a running entry and
  // do nothing else.
  const bool transport = code == kKeyPlayPause || (code >= kKeyPlay && code <= kKeyPrevious);
  if (transport && m_entry.IsActive()) CancelEntry();
  if (code == kKeyPower || code == kKeyPower2) {
    OnPowerKey();
  } else if (m_bOn) {
    if (code >= 1 && code <= 10) {
      OnDigit(code);
    } else if (code == kKeyEntry) {
      // With no readable function the music library stands in, as in OnDigit(). Below ten tracks a
      // single number key reaches every track, so no entry is started.
      CDiscDeck* s = Source(function == slot::kNone ? slot::kMusicLibrary : function);
      if (m_entry.IsActive()) {
        CancelEntry();
      } else if (s != nullptr && s->GetTrackCount(0) >= 10 && m_entry.Begin(1, s->GetTrackCount(0))) {
        // Request 7 would otherwise stay pending under the entry's request 10 and play out after
        // it.
        m_worker.ClearTitle();
        ShowNumberEntry(function);
      }
    } else if (code == kKeyTime) {
      OnTimeKey();
    } else if (transport && source != nullptr) {
      switch (code) {
        case kKeyPlayPause:
        case kKeyPlayPause2:
          // From stop the key starts playback; in any other state, paused included, it calls
          // Pause().
          if (m_nSourceState == PlayState::kStop) {
            source->Play();
          } else {
            source->Pause();
          }
          break;
        case kKeyPlay: source->Play(); break;
        case kKeyPause: source->Pause(); break;
        case kKeyStop: source->Stop(); break;
        case kKeyNext: source->Next(); break;
        case kKeyPrevious: source->Previous(); break;
        default: break;
      }
    }
  }
  m_bKeyBusy = false;
}

// Outside an entry the key plays its track at once. Inside one the track starts with the last
// digit: with 25 tracks the entry is two wide, so 1 then 2 plays track 12.
void CPcFunction::OnDigit(int key) {
  FunctionSlot function = CurrentFunction();
  if (function == slot::kNone) function = slot::kMusicLibrary;
  CDiscDeck* source = Source(function);
  if (source == nullptr) return;
  const int count = source->GetTrackCount(0);
  if (m_entry.IsActive()) {
    // A refused digit leaves the entry as it was, shown again.
    if (m_entry.AddDigit(key) != 0 && !m_entry.IsActive()) {
      // AddDigit() has just ended the entry, so this shows the finished number before PlayDisc()
      // is called. The call below asks for it again afterwards, which puts the number back in
      // block 4 if starting the track changed it.
      ShowNumberEntry(function);
      // count was read for this key, while the entry still holds the maximum given to Begin(), so
      // the number is checked against the track count of now.
      const int v = m_entry.GetValue();
      if (v >= 1 && v <= count) source->PlayDisc(0, v);
    }
    ShowNumberEntry(function);
    return;
  }
  const int n = key;  // 10 is the number 10 outside an entry
  if (n <= count) source->PlayDisc(0, n);
}

// Clear() only ends the entry; the blinking blocks belong to the worker and have to be released
// separately.
void CPcFunction::CancelEntry() {
  m_entry.Clear();
  m_worker.Release10();
}

void CPcFunction::ShowNumberEntry(FunctionSlot function) {
  const bool web = function == slot::kWebRadio;
  auto block = [&](const std::string& text) {
    DisplayBlock b;
    Put(b.second, text);
    b.flags = web ? kWebSecond : kSecond;
    b.kind = web ? 2 : 1;
    return b;
  };
  // The two texts differ only in the next free place, which therefore blinks. At width two they
  // are "--" and " -" before the first digit, "1-" and "1 " after a 1.
  std::string dashes, blank;
  m_entry.Format(&dashes, "-", "-");
  m_entry.Format(&blank, " ", "-");
  if (m_entry.IsActive()) {
    const DisplayBlock blocks[2] = {block(dashes), block(blank)};
    m_worker.SetBlocks10(blocks, 2, kBlinkMs, false);
    return;
  }
  // A full entry has no free place, so either text would do. It is shown once for kBlinkMs through
  // request 10 and then stays on as block 4, which the worker serves when request 10 is done.
  const DisplayBlock shown = block(blank);
  m_worker.SetBlocks10(&shown, 1, kBlinkMs, true);
  m_worker.SetBlock4(shown);
}

void CPcFunction::OnTimeKey() {
  if (!m_bOn) return;
  const FunctionSlot function = CurrentFunction();
  CDiscDeck* library = Source(slot::kMusicLibrary);
  if (function == slot::kMusicLibrary && library != nullptr && library->CurrentPlayState() != PlayState::kStop) {
    // Each press moves to the entry at the present step: 0 to 1, 1 to 4, 4 back to 0; 2 and 3 also
    // go to 4. The step can come from GetTimeMode(), so it is clamped before it is used as an
    // index.
    static constexpr int kNext[] = {1, 4, 4, 4, 0};
    // Leaving step 4 sends the E4 reply before the source goes back to mode 0. A stopped library
    // and the web radio get the reply alone, with no change of step.
    if (m_nTimeStep == 4 && GetCommand() != nullptr) GetCommand()->PcReplyE4();
    m_nTimeStep = kNext[std::clamp(m_nTimeStep, 0, 4)];
    library->SetTimeMode(m_nTimeStep);
  } else if ((function == slot::kMusicLibrary || function == slot::kWebRadio) && GetCommand() != nullptr) {
    GetCommand()->PcReplyE4();
  }
}

// Successive presses go from off to the remembered function, then from the music library to the
// web radio, then to off with the main unit back on a PC function.
void CPcFunction::OnPowerKey() {
  if (!m_bOn) {
    // Still off, SetFunction() selects and stores the function but leaves the display alone;
    // Enable() then finds it through CurrentFunction() and does the drawing.
    SetFunction(m_nPcFunction);
    Enable(1);
    return;
  }
  CancelEntry();
  switch (CurrentFunction()) {
    case slot::kPc:
    case slot::kPcLibrary: SetFunction(slot::kMusicLibrary); break;
    case slot::kMusicLibrary: SetFunction(slot::kWebRadio); break;
    case slot::kWebRadio:
      Enable(0);
      // The next power-on is to begin with the music library. The value is written here directly
      // because SetFunction() would also switch the main unit to it.
      m_nPcFunction = slot::kMusicLibrary;
      plat::WriteProfileInt(appsec::kConfiguration, kProfileValue, SlotNumber(slot::kMusicLibrary));
      if (m_pMainUnit != nullptr)
        m_pMainUnit->SelectFunction((m_pMainUnit->GetCapabilities() & caps::kPcFunction) != 0 ? slot::kPc : slot::kPcLibrary);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Functions and the on state

int CPcFunction::SetFunction(FunctionSlot function) {
  // Functions not played from here are only passed on to the main unit; the remembered function
  // and the profile keep their values.
  if (function != slot::kMusicLibrary && function != slot::kWebRadio) {
    if (m_pMainUnit != nullptr) m_pMainUnit->SelectFunction(function);
    return 0;
  }
  m_nPcFunction = function;
  if (m_pMainUnit != nullptr) m_pMainUnit->SelectFunction(function);
  plat::WriteProfileInt(appsec::kConfiguration, kProfileValue, SlotNumber(function));
  CDiscDeck* source = Source(function);
  if (source != nullptr) {
    // State and time step describe one source at a time, so they are taken over from the new one,
    // even while off.
    m_nSourceState = source->CurrentPlayState();
    m_nTimeStep = source->GetTimeMode();
  }
  if (!m_bOn) return 1;
  if (source != nullptr) source->SetPlayMode(0, 0);
  // Block 2 has two uses: the album time for the music library and the "--" of the web radio,
  // which ShowFunctionName() sets below.
  if (function == slot::kMusicLibrary) {
    ShowAlbumTime();
  } else {
    m_worker.Release2();
  }
  ShowFunctionName(function);
  m_worker.ClearText();
  m_worker.Release4();
  return 1;
}

// Returns 1 when the state changed and 0 when there was nothing to do or coming on was not
// allowed.
int CPcFunction::Enable(int on) {
  const FunctionSlot function = CurrentFunction();
  CDiscDeck* source = Source(function);
  // Yielded to another program, the PC function does not come on, and going
  // off tells no window.
  const bool yielded = m_yielded && m_yielded();
  if (on != 0) {
    if (m_bOn || yielded) return 0;
    if (source != nullptr) {
      // Only the selected flag of the current disc's tracks is taken away; the other flag bits are
      // written back as read.
      const int album = source->GetCurrentDisc();
      const int count = source->GetTrackCount(album);
      for (int t = 1; t <= count; ++t)
        source->SetTrackFlags(t, source->GetTrackFlags(t, album) & ~trackflag::kSelected, album);
    }
    Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kTextsChanged, 0));
    // Has to be set before the calls below, since ShowTrackInfo() and ShowFunctionName() draw
    // nothing more than the default block while off.
    m_bOn = true;
    CancelEntry();
    ResetDisplay();
    if (source != nullptr) {
      source->SetPlayMode(0, 0);
      const PlayState state = source->CurrentPlayState();
      // A source already playing or paused gets its title shown now, without waiting for its next
      // report.
      if (state == PlayState::kPlay || state == PlayState::kPause) ShowTrackInfo(SlotNumber(function), source->GetCurrentTrack(), 0);
    }
    if (function == slot::kMusicLibrary) ShowAlbumTime();
    ShowFunctionName(function);
    Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::PcRemote{.starts = true}));
    return 1;
  }
  if (!m_bOn) return 0;
  // With every request withdrawn the worker falls back to the default block. ResetDisplay() then
  // empties the message line.
  m_worker.ClearAll();
  CancelEntry();
  ResetDisplay();
  m_bOn = false;
  if (!yielded) Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::PcRemote{.starts = false}));
  return 1;
}

void CPcFunction::ShowAlbumTime() {
  CDiscDeck* library = Source(slot::kMusicLibrary);
  if (library == nullptr) return;
  const int seconds = library->GetDiscTime(0, 0);
  DisplayBlock b = DisplayBlock::Default();
  b.value = 0;
  Put(b.first, "");
  char minutes[16], secs[16];
  // A negative disc time counts as zero. 3725 seconds become "  62" and "05", as minutes are not
  // split into hours.
  std::snprintf(minutes, sizeof minutes, "%4d", std::max(seconds, 0) / 60);
  std::snprintf(secs, sizeof secs, "%02d", std::max(seconds, 0) % 60);
  Put(b.minutes, minutes);
  Put(b.seconds, secs);
  b.flags = kFirst;
  m_worker.SetBlock2(b);
}

void CPcFunction::ShowFunctionName(FunctionSlot function) {
  m_worker.SetBlock1(DisplayBlock::Default());
  m_worker.Release3();
  // While off the function's name is not announced; only block 1 and request 3 have been reset.
  if (!m_bOn) return;
  if (function == slot::kMusicLibrary) {
    m_worker.SetFunctionMessage(Message(0x62, 2, LoadUnitString(63474)));
  } else if (function == slot::kWebRadio) {
    DisplayBlock b;
    Put(b.second, "--");
    b.flags = kWebSecond;
    b.kind = 2;
    m_worker.SetBlock2(b);
    m_worker.SetFunctionMessage(Message(0x63, 2, LoadUnitString(63475)));
  }
}

// The first three calls only withdraw requests. The empty message is sent on the calling thread at
// once and does not wait for the worker's turn; the worker's send lock keeps the two from sending
// at the same time.
void CPcFunction::ResetDisplay() {
  m_worker.ClearText();
  m_worker.ClearTitle();
  m_worker.Release4();
  m_worker.SendMessage(MessageRecord{});
}

// ---------------------------------------------------------------------------
// What the sources show

MessageRecord CPcFunction::Message(int code, int duration, const std::string& text) const {
  MessageRecord m;
  m.code = static_cast<std::uint16_t>(code);
  m.duration = static_cast<std::uint8_t>(duration);
  Put(m.text, text);
  return m;
}

void CPcFunction::SendStatus(int number, PlayState state) {
  if (GetCommand() == nullptr) return;
  std::array<std::uint8_t, 14> s{};
  s[2] = 1;  // 16-bit 1, machine order
  // Low byte first, to match the order announced in s[2]: 300 (0x012C) goes out as 0x2C, 0x01.
  s[4] = static_cast<std::uint8_t>(number);
  s[5] = static_cast<std::uint8_t>(number >> 8);
  s[6] = static_cast<std::uint8_t>(PlayStateByte(state));
  GetCommand()->PcReplyStatus(s);
}

void CPcFunction::ReportSourceState(int function, PlayState state) {
  CDiscDeck* source = Source(SlotFromNumber(function));
  // A report from a source that is not on show must not change m_nSourceState, which stands for
  // the source the keys act on.
  if (source == nullptr || !Shows(function)) return;
  m_nSourceState = state;
  if (state == PlayState::kStop) {
    m_worker.Release4();
    m_worker.ClearRequest(5, true);
    m_worker.Release10();
    // Without force only messages with no time limit are withdrawn; a timed one, such as an error
    // just shown, runs its time.
    m_worker.ReleaseMessage6(false);
    m_worker.ReleaseMessage9(false);
    if (source->GetCurrentDisc() < 1) {
      m_worker.SetText(TextRecord::Empty(), SlotFromNumber(function) == slot::kWebRadio ? LoadUnitString(63475) : std::string());
    }
  }
  // The number here is the disc, while ShowTrackInfo() sends the track in the same place.
  SendStatus(source->GetCurrentDisc(), state);
}

void CPcFunction::ShowTrackInfo(int function, int track, int album) {
  CDiscDeck* source = Source(SlotFromNumber(function));
  if (source == nullptr || !Shows(function)) return;
  if (track > 0) {
    std::string title;
    source->GetTrackTitle(kTextSecond, track, &title, album);
    // Album 0 means the current disc, and a negative disc number is recorded as 0. The title waits
    // one second after the track number and then holds the line for another.
    SendTitle(title, 1, album == 0 ? std::max(source->GetCurrentDisc(), 0) : album, track, kTitleWaitMs, kTitleWaitMs);
    // While stopped, block 4 shows the chosen track with its length. In the other states it is
    // left to ShowTime().
    if (m_nSourceState == PlayState::kStop) {
      DisplayBlock b;
      Put(b.second, Number3(track));
      const int seconds = source->GetTrackTime(album, track);
      // With a negative track time the minutes and seconds stay unflagged and only the track
      // number is marked for display.
      if (seconds >= 0) {
        char minutes[16], secs[16];
        std::snprintf(minutes, sizeof minutes, "%4d", seconds / 60);
        std::snprintf(secs, sizeof secs, "%02d", seconds % 60);
        Put(b.minutes, minutes);
        Put(b.seconds, secs);
        b.flags = kSecond | kMinutes | kSeconds;
      } else {
        b.flags = kSecond;
      }
      m_worker.SetBlock4(b);
    }
    SendStatus(track, m_nSourceState);
    return;
  }
  m_worker.ClearText();
  m_worker.Release4();
  m_worker.SetText(TextRecord::Empty(), std::string());
  SendStatus(0, m_nSourceState);
}

void CPcFunction::SendTitle(const std::string& title, int disc, int album, int track, int before, int after) {
  DisplayBlock b;
  Put(b.second, Number3(track));
  b.flags = kFirst | kSecond;
  TextRecord r;
  r.kind = track > 0 ? 3 : album > 0 ? 2 : static_cast<std::uint8_t>(disc > 0 ? 1 : 1);
  // A track without an album is recorded under album 1: track 5 of album 0 becomes album 1, track
  // 5. A later request is compared with this record.
  r.album = static_cast<std::uint16_t>(track > 0 && album <= 0 ? 1 : album);
  r.track = static_cast<std::uint16_t>(std::max(track, 0));
  r.value = 9;
  r.piece = 1;
  std::string shown;
  MakeDisplayText(&shown, title);
  m_worker.SetTitle(b, before, r, shown, after);
}

void CPcFunction::ShowTime(int function, int timeMode, int seconds, int track, int album) {
  // Time reports are dropped during a number entry, so they do not touch block 4 while digits are
  // typed.
  if (!Shows(function) || m_entry.IsActive()) return;
  if (track <= 0 && album <= 0) {
    m_worker.Release4();
    return;
  }
  DisplayBlock b;
  Put(b.first, Number3(album));
  Put(b.second, Number3(track));
  // These modes put a minus sign in the first of the four places: 125 seconds give "-  2" and
  // "05", in the other modes "   2" and "05".
  const bool negative = timeMode == 1 || timeMode == 3 || timeMode == 4;
  const int s = std::max(seconds, 0);
  char minutes[16], secs[16];
  if (negative) {
    std::snprintf(minutes, sizeof minutes, "-%3d", s / 60);
  } else {
    std::snprintf(minutes, sizeof minutes, "%4d", s / 60);
  }
  std::snprintf(secs, sizeof secs, "%02d", s % 60);
  Put(b.minutes, minutes);
  Put(b.seconds, secs);
  b.flags = kMinutes | kSeconds | 0x28;
  m_worker.SetBlock4(b);
}

void CPcFunction::ShowMessage(int function, int code, int seconds, int) {
  if (!Shows(function)) return;
  // -1 asks for a message that stays until withdrawn, sent as 255. Zero and other negative times
  // show nothing, and longer times stop at 254 to keep clear of that mark: 300 becomes 254.
  if (seconds != -1 && seconds <= 0) return;
  const int duration = seconds == -1 ? 255 : std::min(seconds, 254);
  std::string text = "Undefined!!";
  int wire = 0xFFFF;
  // A code without a row keeps 0xFFFF. Its high byte is 0xFF, so the text "Undefined!!" goes out
  // by request 6.
  for (const MessageRow& row : kMessages)
    if (row.code == code) {
      text = LoadUnitString(row.stringId);
      wire = code;
    }
  const MessageRecord m = Message(wire, duration, text);
  if ((wire >> 8) == 1) {
    m_worker.SetMessage9(m);
  } else {
    m_worker.SetMessage6(m);
  }
}

void CPcFunction::ClearDisplay(int function) {
  if (!Shows(function)) return;
  // Empty messages replace the old ones. Message 9 comes first because SetMessage9() withdraws
  // request 6, which would undo the second call if the order were turned round.
  m_worker.SetMessage9(MessageRecord{});
  m_worker.SetMessage6(MessageRecord{});
}

void CPcFunction::ShowBuffering(int function, int percent) {
  if (!Shows(function)) return;
  char text[32];
  std::snprintf(text, sizeof text, "Buffer>>%3d%%", percent);
  // Without a time limit the text stays until the next percentage replaces it, another message
  // withdraws request 6 or the source reports a stop.
  m_worker.SetMessage6(Message(0x60, 255, text));
}

// Looks for a lead byte of the current code page up to the first zero byte; an empty text counts
// as single-byte.
int CPcFunction::IsSingleByteText(const std::string& text) const {
  const int codePage = plat::GetCodePage();
  for (unsigned char c : text) {
    if (c == 0) break;
    if (plat::IsDBCSLeadByteEx(codePage, c)) return 0;
  }
  return 1;
}

void CPcFunction::MakeDisplayText(std::string* out, const std::string& text) const { CDiscDeck::FoldLatin1(text, out); }

// ---------------------------------------------------------------------------
// Text requests

void CPcFunction::OnTextRequest(const std::uint8_t* q) {
  TextRecord r;
  r.kind = q[0];
  // Requests carry their numbers high byte first, so 1 and 2 mean 258; SendText() answers low byte
  // first. q[1] and q[2] are not used.
  r.album = static_cast<std::uint16_t>(q[3] << 8 | q[4]);
  r.track = static_cast<std::uint16_t>(q[5] << 8 | q[6]);
  r.b6 = q[7];
  r.value = static_cast<std::uint16_t>(q[8] << 8 | q[9]);
  r.b10 = q[10];
  r.piece = static_cast<std::uint16_t>(q[11] << 8 | q[12]);
  if (r.piece == 0) r.piece = 1;
  // The worker answers when the request fits the text it holds. Otherwise the title is looked up
  // by track on the current disc, whatever album was asked for, and the request's own numbers go
  // back with it. If no title is found the answer is still sent, with empty text.
  if (m_worker.AnswerTextRequest(r)) return;
  FunctionSlot function = CurrentFunction();
  if (function == slot::kNone) function = slot::kMusicLibrary;
  CDiscDeck* source = Source(function);
  std::string title;
  if (source != nullptr && r.track > 0) source->GetTrackTitle(kTextSecond, r.track, &title, source->GetCurrentDisc());
  std::string shown;
  MakeDisplayText(&shown, title);
  m_worker.SendText(r, shown);
}
