// SPDX-License-Identifier: MIT
#include <zulcore.h>

#include <cstddef>

#include "environment_sink.h"
#include "message_catalogue.h"
#include "record_line.h"

namespace {

// Builds one report line on the stack from a component's name, a message number, its catalogue
// text and up to five inserts, then writes it to the sink g_reportSink yields. A null component or
// name is refused before anything is built. A reference or number the catalogue does not know only
// leaves the text out.
constexpr std::size_t kMaxNameBytes = 63;
constexpr uint32_t kMaxInserts = 5;

}  // namespace

extern "C" {

ZULCORE_API uint32_t CoreLogMessage(uint32_t severity, const CoreComponentDescriptor* component,
                                    const void* reference, uint32_t message, uint32_t insertCount,
                                    uintptr_t insert1, uintptr_t insert2, uintptr_t insert3,
                                    uintptr_t insert4, uintptr_t insert5, uint32_t flags) {
    static_cast<void>(severity);
    static_cast<void>(flags);
    if (component == nullptr || component->name == nullptr) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    zulcore::RecordLine line;
    line.Append(' ');
    line.AppendPrintable(component->name, kMaxNameBytes);
    line.Append(" message ");
    line.AppendDecimal(message);
    const char* text = zulcore::MessageText(reference, message);
    if (text != nullptr) {
        line.Append(": ");
        line.Append(text);
    }
    const uintptr_t inserts[kMaxInserts] = {insert1, insert2, insert3, insert4, insert5};
    // Clamped so that both loops stay inside the array: a count of 9 reads five inserts.
    const uint32_t counted = insertCount < kMaxInserts ? insertCount : kMaxInserts;
    bool anyValue = false;
    for (uint32_t i = 0; i < counted; ++i) {
        anyValue = anyValue || inserts[i] != 0;
    }
    // Inserts that are all zero print nothing; one non-zero value prints every counted one, so
    // positions hold: 0 and 16 give "inserts=0x0,0x10".
    if (anyValue) {
        line.Append(" inserts=");
        for (uint32_t i = 0; i < counted; ++i) {
            if (i != 0) {
                line.Append(',');
            }
            line.AppendHex(inserts[i]);
        }
    }
    line.Finish();
    zulcore::WriteLine(zulcore::g_reportSink.Descriptor(), line.Data(), line.Length());
    return ZULCORE_OK;
}

}  // extern "C"
