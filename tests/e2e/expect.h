// The harness's checks as GoogleTest failures, for the driver's tests
// (soak.cpp, which runs without GoogleTest, reads the messages itself).
#ifndef QUOBRIX_E2E_EXPECT_H
#define QUOBRIX_E2E_EXPECT_H

#include "harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e
{

// Reports each failure that a check found, and empties the list; returns
// went_on, false when the case cannot go on (as after a failed ASSERT).
inline bool Report(std::vector<std::string> *failures, bool went_on)
{
    for (const std::string &failure : *failures)
        ADD_FAILURE() << failure;
    failures->clear();
    return went_on;
}

// CheckWarning, reported.
inline bool ExpectWarning(const Quobrix &app, const Warning &warning)
{
    std::vector<std::string> failures;
    const bool went_on = CheckWarning(app, warning, &failures);
    return Report(&failures, went_on);
}

}  // namespace e2e

#endif
