#pragma once
// The fault shim (support/fault_shim.cpp), preloaded into the fault tests: one chosen call of unlinkat,
// rmdir or remove fails with a chosen errno, as a failing disk makes it.

#include <dlfcn.h>

#include <stdexcept>

namespace fkt::test {

class FaultShim {
public:
    // Throws when the shim is not preloaded (the fault tests' CTest entry preloads it).
    FaultShim()
        : arm_(reinterpret_cast<Arm>(::dlsym(RTLD_DEFAULT, "fkt_fault_arm"))),
          calls_(reinterpret_cast<Calls>(::dlsym(RTLD_DEFAULT, "fkt_fault_calls"))) {
        if (!arm_ || !calls_) throw std::runtime_error("run with LD_PRELOAD=libfkt_fault_shim.so");
    }
    ~FaultShim() { arm_("", "", 0, 0); }
    FaultShim(const FaultShim&) = delete;
    FaultShim& operator=(const FaultShim&) = delete;

    // The nth call of function on a path holding pathPart, counted from now, fails with error; n = 0 only
    // counts.
    void failNth(const char* function, const char* pathPart, int n, int error) {
        arm_(function, pathPart, n, error);
    }
    // The matching calls since the arming.
    int calls() const { return calls_(); }

private:
    using Arm = void (*)(const char*, const char*, int, int);
    using Calls = int (*)();
    Arm arm_;
    Calls calls_;
};

}  // namespace fkt::test
