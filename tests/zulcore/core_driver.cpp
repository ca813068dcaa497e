// SPDX-License-Identifier: MIT
// Calls zulcore in a process of its own, so that a test can choose the
// environment zulcore reads when it loads (ZULCORE_TRACE, ZULCORE_LOG).
// Prints one "name=status" line per call for the test to check.
//
//   core_driver trace THREADS RECORDS   records from many threads at once
//   core_driver long                    names and text past every bound
//   core_driver refused                 handles that must be refused
//   core_driver report                  message reports
//   core_driver at-exit                 trace and report from a finaliser
#include <zulcore.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void Print(const char* name, uint32_t status) {
    std::printf("%s=0x%08X\n", name, static_cast<unsigned>(status));
}

int Trace(int threads, int records) {
    uintptr_t handle = 0;
    Print("register", CoreTraceRegister("Tavrine", "Data Transforms", &handle));
    Print("entry", CoreTraceEntry(handle, 34, "", 0));
    Print("exit", CoreTraceExit(handle, 34, nullptr, 0));
    Print("entry-text", CoreTraceEntry(handle, 7, "hello world", 42));
    std::vector<std::thread> workers;
    std::vector<uint32_t> failures(static_cast<std::size_t>(threads), ZULCORE_OK);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&failures, handle, t, records] {
            for (int i = 0; i < records; ++i) {
                // value: thread and record number, so the test can tell that
                // no record is lost or doubled.
                const auto value = static_cast<uint32_t>(t * 100000 + i + 1);
                const uint32_t entry =
                    CoreTraceEntry(handle, static_cast<uint8_t>(t), "worker", value);
                const uint32_t exit = CoreTraceExit(handle, static_cast<uint8_t>(t), "", value);
                if (entry != ZULCORE_OK || exit != ZULCORE_OK) {
                    failures[static_cast<std::size_t>(t)] = entry != ZULCORE_OK ? entry : exit;
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    for (const uint32_t failure : failures) {
        Print("worker", failure);
    }
    Print("unregister", CoreTraceUnregister(handle));
    return 0;
}

int Long() {
    const std::string product = "P\n" + std::string(98, 'p');
    const std::string component(100, 'c');
    const std::string text = "line\none\r" + std::string(1000, 't');
    uintptr_t handle = 0;
    Print("register", CoreTraceRegister(product.c_str(), component.c_str(), &handle));
    Print("entry", CoreTraceEntry(handle, 255, text.c_str(), 0xFFFFFFFFU));
    return 0;
}

int Refused() {
    Print("entry-zero", CoreTraceEntry(0, 1, "", 0));
    Print("entry-garbage", CoreTraceEntry(static_cast<uintptr_t>(0xDEADBEEFU), 1, "", 0));
    Print("exit-slot-past-table", CoreTraceExit((uintptr_t{1} << 8) | 65U, 1, "", 0));
    uintptr_t first = 0;
    Print("register-first", CoreTraceRegister("Tavrine", "first", &first));
    // The right slot under a generation that never was.
    Print("entry-forged", CoreTraceEntry(first + (uintptr_t{1} << 8), 1, "", 0));
    Print("unregister-first", CoreTraceUnregister(first));
    Print("entry-unregistered", CoreTraceEntry(first, 1, "", 0));
    uintptr_t second = 0;
    Print("register-second", CoreTraceRegister("Tavrine", "second", &second));
    std::printf("same-slot=%d\n", (first & 0xFFU) == (second & 0xFFU) ? 1 : 0);
    Print("entry-stale", CoreTraceEntry(first, 1, "", 0));
    Print("unregister-stale", CoreTraceUnregister(first));
    Print("entry-second", CoreTraceEntry(second, 2, "", 0));
    return 0;
}

struct ForeignCatalogue {
    int unused;
};

int Report() {
    const CoreComponentDescriptor descriptor = {"Data Transforms", 1, 0};
    const ForeignCatalogue foreign = {0};
    Print("known", CoreLogMessage(0, &descriptor, &CoreLogReference, 8, 2, 0, 0, 0, 0, 0, 0));
    Print("unknown", CoreLogMessage(0, &descriptor, &CoreLogReference, 999, 0, 0, 0, 0, 0, 0, 0));
    Print("foreign", CoreLogMessage(0, &descriptor, &foreign, 8, 0, 0, 0, 0, 0, 0, 0));
    Print("inserts",
          CoreLogMessage(0, &descriptor, &CoreLogReference, 8, 2, 0x1F, 0, 0x77, 0, 0, 0));
    return 0;
}

uintptr_t g_exitHandle = 0;

// Runs from the fini array, after every exit handler, as the finaliser of a
// library that depends on zulcore does.
__attribute__((destructor)) void AtUnload() {
    if (g_exitHandle == 0) {
        return;
    }
    const CoreComponentDescriptor descriptor = {"Data Transforms", 1, 0};
    const uint32_t exit = CoreTraceExit(g_exitHandle, 9, "", 0);
    const uint32_t report =
        CoreLogMessage(0, &descriptor, &CoreLogReference, 8, 2, 0, 0, 0, 0, 0, 0);
    const uint32_t unregister = CoreTraceUnregister(g_exitHandle);
    char line[96];
    const int length = std::snprintf(line, sizeof line, "finaliser=0x%08X,0x%08X,0x%08X\n",
                                     static_cast<unsigned>(exit), static_cast<unsigned>(report),
                                     static_cast<unsigned>(unregister));
    if (length > 0 && write(STDOUT_FILENO, line, static_cast<std::size_t>(length)) < 0) {
        std::_Exit(3);
    }
}

int AtExit() {
    Print("register", CoreTraceRegister("Tavrine", "Data Transforms", &g_exitHandle));
    Print("entry", CoreTraceEntry(g_exitHandle, 9, "", 0));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "trace") == 0) {
        return Trace(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (argc >= 2 && std::strcmp(argv[1], "long") == 0) {
        return Long();
    }
    if (argc >= 2 && std::strcmp(argv[1], "refused") == 0) {
        return Refused();
    }
    if (argc >= 2 && std::strcmp(argv[1], "report") == 0) {
        return Report();
    }
    if (argc >= 2 && std::strcmp(argv[1], "at-exit") == 0) {
        return AtExit();
    }
    std::fprintf(stderr, "usage: core_driver trace|long|refused|report|at-exit ...\n");
    return 2;
}
