#pragma once
// The environment of a test program that opens windows: one window-layer
// application for the whole program, the resources, the shared skin
// bitmaps, silent sounds and a home of its own. A box, menu or dialog that
// nobody answers fails the test. Header-only: the test program links the
// window layer, the resources and the skin kit itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "res/res.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "tests/common/drain_after_each_test.h"
#include "tests/common/test_home.h"

namespace tavtest {

class UiAppEnvironment : public TempHomeEnvironment {
 public:
  void SetUp() override {
    TempHomeEnvironment::SetUp();
    static int argc = 1;
    static char name[] = "tavrel_tests";
    static char* argv[] = {name, nullptr};
    m_app = new plat::Application(argc, argv);
    res::Install();
    CSkinButton::LoadSharedBitmaps();
    CSkinContext::LoadSkinSheets();
    plat::test::SetNullSoundSink(true);
    plat::test::SetUnansweredHandler([](const std::string& what) { ADD_FAILURE() << "unanswered: " << what; });
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
  }
  void TearDown() override {
    plat::test::Flush();
    plat::test::SetUnansweredHandler(nullptr);
    CSkinButton::FreeSharedBitmaps();
    CSkinContext::FreeSkinSheets();
    delete m_app;
    m_app = nullptr;
    TempHomeEnvironment::TearDown();
  }

 private:
  plat::Application* m_app = nullptr;
};

}  // namespace tavtest
