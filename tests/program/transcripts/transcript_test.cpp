// Every session in this folder, run as a user would type it: standard output byte for byte,
// standard error line by line, the exit status and the files left behind. A failing session is
// reported by its name with its first difference.

#include <gtest/gtest.h>

#include "support/transcript.h"

namespace torivect::testing {
namespace {

TEST(Transcripts, EverySessionMatchesItsFiles) {
  const std::vector<std::string> names = transcriptNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    for (const std::string& fault : checkTranscript(loadTranscript(name))) {
      ADD_FAILURE() << name << ": " << fault;
    }
  }
}

} // namespace
} // namespace torivect::testing
