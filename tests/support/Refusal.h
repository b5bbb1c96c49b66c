#pragma once

#include <gtest/gtest.h>

#include <string>

namespace velkaro {

// Checks that `call` refuses with an error of type Error whose message is `message` exactly;
// `what` names the case in a failure.
template <typename Error, typename Call>
void ExpectRefusal(Call&& call, const std::string& message, const std::string& what = {}) {
    try {
        call();
        ADD_FAILURE() << "accepted: " << what;
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), message) << what;
    }
}

} // namespace velkaro
