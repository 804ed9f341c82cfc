/*
 * Checks which strings pass as links to a web page. Each address and its expected verdict form one
 * parameterized case, and a single test body puts it through both webAddressProblem and
 * isWebAddress, so the explanation and the yes/no answer must agree. Two tables supply the cases,
 * one per verdict.
 */
#include "platform/services/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace hp {
namespace {

struct AddressCase {
    // A std::string with its own length, not a C string, because one refused case carries a NUL
    // byte in the middle.
    std::string address;
    bool accepted;
};

class WebAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, IsAcceptedOnlyWhenItIsAnHttpOrHttpsPage) {
    const AddressCase& c = GetParam();
    // An empty optional means accepted; a value is the reason for refusal, which the failure
    // message prints.
    const auto problem = webAddressProblem(c.address);
    EXPECT_EQ(!problem.has_value(), c.accepted)
        << "\"" << c.address << "\": " << problem.value_or("accepted");
    EXPECT_EQ(isWebAddress(c.address), c.accepted);
}

// Covers optional parts of an address: upper-case scheme and host, port, a query or fragment
// straight after the host, IPv4 and bracketed IPv6.
INSTANTIATE_TEST_SUITE_P(
    Accepted, WebAddress,
    testing::Values(AddressCase{"https://x", true}, AddressCase{"http://x", true},
                    AddressCase{"https://example.com", true}, AddressCase{"https://example.com/", true},
                    AddressCase{"HTTPS://EXAMPLE.COM/Privacy", true},
                    AddressCase{"https://play.google.com/store/apps/details?id=com.a.b", true},
                    AddressCase{"https://example.com:8443/a/b?c=d&e=%20f#top", true},
                    AddressCase{"http://127.0.0.1:8080", true}, AddressCase{"http://[::1]:8080/", true},
                    AddressCase{"https://example.com?q=1", true},
                    AddressCase{"https://example.com#frag", true}));

INSTANTIATE_TEST_SUITE_P(
    Refused, WebAddress,
    testing::Values(
        AddressCase{"", false}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"JavaScript://example.com/%0Aalert(1)", false}, AddressCase{"file:///etc/passwd", false},
        AddressCase{"file://host/share", false}, AddressCase{"http://", false},
        AddressCase{"https://", false}, AddressCase{"ftp://x", false}, AddressCase{" https://x", false},
        AddressCase{"https://x ", false}, AddressCase{"https://exa mple.com", false},
        AddressCase{"https://x\n", false}, AddressCase{"https://x/\trest", false},
        AddressCase{"https:x", false}, AddressCase{"https:/x", false}, AddressCase{"//example.com", false},
        AddressCase{"example.com", false}, AddressCase{"https:///path", false},
        AddressCase{"https://?q", false}, AddressCase{"https://#x", false}, AddressCase{"https://:80", false},
        AddressCase{"https://x:", false}, AddressCase{"https://x:99999", false},
        AddressCase{"https://x:8a", false}, AddressCase{"https://user:pw@example.com", false},
        AddressCase{"https://a..b", false}, AddressCase{"https://.x", false},
        AddressCase{"https://x_y.com", false}, AddressCase{"https://x\\y", false},
        AddressCase{"https://ex\xc3\xa4mple.com", false}, AddressCase{"https://[::1", false},
        AddressCase{"http://::1/", false}, AddressCase{"mailto:someone@example.com", false},
        AddressCase{"data:text/html,hi", false}, AddressCase{"intent://scan/#Intent;scheme=zxing;end", false},
        AddressCase{"market://details?id=com.example", false}, AddressCase{"https://x;rm -rf ~", false},
        AddressCase{std::string("https://x\0y", 11), false}));

}  // namespace
}  // namespace hp
