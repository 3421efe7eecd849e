// The unit component root: result texts, the address test of reports, a
// model without an address, the hint category of a source type.
#include <gtest/gtest.h>

#include <string>

#include "link/device_command.h"
#include "units/source_type.h"
#include "units/unit_component.h"
#include "units/unit_strings.h"

namespace {

// Checks the code's string id, the id's text, and GetErrorText, which joins the two steps.
TEST(UnitComponent, ResultTextsForEachCode) {
  struct Case {
    int code;
    int stringId;
    const char* text;
  };
  // Four codes have a text of their own. The others, even 0, fall back to the communication error.
  const Case cases[] = {
      {-10000, 63191, "No response from disc device."},
      {-10001, 63240, "Cannot execute this operation."},
      {-10002, 63234, "Text information not found."},
      {-10003, 63236, "TOC information not found."},
      {-10004, 63241, "Communication error occurred."},
      {-10005, 63241, "Communication error occurred."},
      {0, 63241, "Communication error occurred."},
      {-10101, 63241, "Communication error occurred."},
      {-8001, 63241, "Communication error occurred."},
  };
  const CUnitComponent model(0x90, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CUnitComponent::RootErrorStringId(c.code), c.stringId);
    EXPECT_EQ(LoadUnitString(c.stringId), c.text);
    // The old content shows that the text is replaced, not appended to.
    std::string text = "old";
    model.GetErrorText(c.code, &text);
    EXPECT_EQ(text, c.text);
  }
}

// The high byte of a code is the sender's address, with 0x08 set in a reply. Without that bit
// 0xC870 gives 0xC0, a match, while 0xC970 gives 0xC1 and is refused.
TEST(UnitComponent, ReportBelongsToTheUnitWhateverItsReplyBit) {
  struct Case {
    int address;
    DeviceEventCode code;
    bool mine;
  };
  const Case cases[] = {
      {0xC0, 0xC870, true},  {0xC0, 0xC070, true},  {0xC0, 0xC170, false}, {0xC0, 0xC970, false},
      {0xC0, 0xD070, false}, {0xC0, 0x4870, false}, {0x90, 0x9870, true},  {0x90, 0x9070, true},
      {0xB1, 0xB970, true},  {0xB1, 0xB870, false}, {0x02, 0x02E0, true},  {0x02, 0x0AE0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << c.code);
    CUnitComponent model(c.address, nullptr, nullptr);
    // The return value says whether the report was the model's own; SimRig::Route stops offering a
    // report once the main unit returns true.
    EXPECT_EQ(model.OnDeviceEvent(c.code, 0), c.mine);
  }
}

// Address 0 means no command object, so callers must expect null; Refresh still returns 0 there.
TEST(UnitComponent, CommandObjectOnlyForAnAddress) {
  CUnitComponent none(0, nullptr, nullptr);
  EXPECT_EQ(none.GetCommand(), nullptr);
  EXPECT_EQ(none.Refresh(), 0);

  CUnitComponent md(0xB0, nullptr, nullptr);
  ASSERT_NE(md.GetCommand(), nullptr);
  EXPECT_EQ(md.GetCommand()->GetUnitAddress(), 0xB0);
  EXPECT_EQ(md.GetCommand()->GetTimeout(), 10000);
}

}  // namespace
