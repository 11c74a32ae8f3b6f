#pragma once
// Xauthority files as xauth writes them, for the tests' clients and servers: each entry its address
// family, then its address, display number, authorization name and data, each a big-endian 16-bit
// length and the bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct XAuthority {
    // The address families of the entries that tests write.
    static constexpr uint16_t kInternet = 0, kLocal = 256, kWild = 65535;
    uint16_t family;
    std::string address, number, name, data;
};

// The name of the authorization that carries a cookie.
inline const std::string kMitMagicCookie = "MIT-MAGIC-COOKIE-1";

// The file's bytes.
std::string XAuthorityFile(const std::vector<XAuthority>& entries);

}  // namespace testing_support
