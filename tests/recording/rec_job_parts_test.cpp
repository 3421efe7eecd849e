// The program's recording job: the one factory makes the kind the document
// asks for, each kind from the subsystem that registered it.
#include <gtest/gtest.h>

#include "app/part_registry.h"
#include "recording/rec_job.h"

void RegisterRecordingParts(CPartRegistry& registry);

namespace {

// A hard-disk unit's job as its subsystem would register it.
class HdJobStandIn : public CAppRecJob {};

TEST(RecJobParts, TheKindAskedForOrNone) {
  CPartRegistry registry;
  RegisterCoreParts(registry);
  RegisterRecordingParts(registry);
  PartContext c;
  c.recJobKind = CAppRecJob::kKindMd;
  auto md = registry.Make<CAppRecJob>(c);
  ASSERT_NE(md, nullptr);
  EXPECT_NE(dynamic_cast<CRecJob*>(md.get()), nullptr);
  // No hard-disk subsystem yet: that kind is absent.
  c.recJobKind = CAppRecJob::kKindHd;
  EXPECT_EQ(registry.Make<CAppRecJob>(c), nullptr);

  registry.ProvideKind<CAppRecJob>(CAppRecJob::kKindHd,
                                   [](const PartContext&) { return std::make_unique<HdJobStandIn>(); });
  auto hd = registry.Make<CAppRecJob>(c);
  EXPECT_NE(dynamic_cast<HdJobStandIn*>(hd.get()), nullptr);
  c.recJobKind = CAppRecJob::kKindMd;
  EXPECT_NE(dynamic_cast<CRecJob*>(registry.Make<CAppRecJob>(c).get()), nullptr);
}

}  // namespace
