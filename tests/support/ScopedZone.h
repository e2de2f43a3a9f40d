#pragma once
// ScopedZone: the process's time zone set to `rules` (a POSIX TZ string) for
// the helper's life. The rules of Berlin and New York are written out, so a
// machine without the zone database reads them the same.
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace enginetest {

inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

class ScopedZone {
public:
    explicit ScopedZone(const char* rules) {
        if (const char* old = ::getenv("TZ")) previous_ = old;
        ::setenv("TZ", rules, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace enginetest
