#include "platform/text/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// "CP932" rather than "SHIFT_JIS": the two differ in ～ and a few other characters, and the
// authoring tool writes the Windows code page.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string Run(std::string_view in) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            out.assign(in);
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[1024];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, dst - buf);
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL: an invalid or cut sequence; replace one byte and go on.
                out.push_back('?');
                ++src;
                --srcLeft;
            }
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, dst - buf);
        return out;
    }

private:
    iconv_t cd_;
    std::mutex mutex_;
};

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
    static Converter conv("UTF-8", "CP932");
    return conv.Run(sjis);
}

std::string Utf8ToSjis(std::string_view utf8) {
    static Converter conv("CP932", "UTF-8");
    return conv.Run(utf8);
}

}  // namespace platform
