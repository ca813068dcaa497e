// SPDX-License-Identifier: MIT
// zuldt._zuldt.record_boundaries: one pass over a file whose records cannot
// be found by arithmetic (RDW, or a table with OCCURS DEPENDING ON), noting
// a record boundary about every `target_bytes`, so that the file can be cut
// into slices that are read independently. zuldt._zuldt.file_compression:
// whether a file is compressed, which makes it one slice.
#include <fcntl.h>
#include <unistd.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bindings.h"
#include "layout_object.h"
#include "python_errors.h"

namespace py = pybind11;

namespace zuldt::python {

namespace {

struct Slice {
    std::uint64_t start_offset = 0;  // of the first record, its descriptor included
    std::uint64_t start_number = 1;
    std::uint64_t count = 0;
};

// [(start_offset, start_number, count)]. A fault in the framing ends the
// pass quietly: the reading of the last slice meets it again and reports it
// as the reading of the whole file would.
py::list record_boundaries(LayoutObject& object, const std::string& path, const std::string& format,
                           const std::string& codepage, std::uint32_t record_length,
                           std::uint64_t target_bytes, const std::string& rdw_endian,
                           const std::string& rdw_length, const std::string& rdw_reserved,
                           bool variable_occurs, const py::dict& framing) {
    const zuldt::FileFormat file = file_format_of(format, record_length, rdw_endian, rdw_length,
                                                  rdw_reserved, variable_occurs, false, framing);
    zuldt::CodecOptions codec_options;
    codec_options.codepage = codepage;
    zuldt::apply_file_format(file, *object.layout, codec_options);
    const auto codec = make_codec(*object.layout, codec_options);
    const zuldt::ReaderOptions options = zuldt::reader_options_for(file, *codec);
    // A VB file is cut only where a block begins: a record whose lead holds
    // the block's descriptor too.
    const bool vb = options.format == zuldt::RecordFormat::Vb;
    const std::uint64_t block_lead = 4 + std::uint64_t{options.record_prefix} + 4;
    if (target_bytes == 0) {
        target_bytes = 1;
    }

    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
    }
    std::vector<Slice> slices;
    try {
        const py::gil_scoped_release unlocked;
        zuldt::RecordReader reader(fd, *codec, options);
        zuldt::RecordBatch batch;
        Slice current;
        while (reader.next_batch(batch)) {
            for (const zuldt::RecordSpan& span : batch.records) {
                const std::uint64_t start = span.offset - span.lead;
                const bool cut_here = !vb || span.lead == block_lead;
                if (cut_here && current.count > 0 && start - current.start_offset >= target_bytes) {
                    slices.push_back(current);
                    current = Slice{start, span.number, 0};
                }
                if (current.count == 0) {
                    current = Slice{start, span.number, 0};
                }
                ++current.count;
            }
        }
        if (current.count > 0 || slices.empty()) {
            slices.push_back(current);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    py::list result;
    for (const Slice& slice : slices) {
        result.append(py::make_tuple(slice.start_offset, slice.start_number, slice.count));
    }
    return result;
}

// "none", "gzip" or "bzip2".
std::string file_compression(const std::string& path) {
    try {
        return zuldt::compression_name(zuldt::file_compression(path));
    } catch (const zuldt::FileError& error) {
        raise_file_error(error);
    }
}

}  // namespace

void bind_record_boundaries(py::module_& module) {
    using namespace pybind11::literals;
    module.def("file_compression", &file_compression, "path"_a);
    module.def("record_boundaries", &record_boundaries, "layout"_a, "path"_a, "record_format"_a,
               "codepage"_a, "record_length"_a, "target_bytes"_a,
               "rdw_endian"_a = zuldt::rdw_endian_words().words[0].word,
               "rdw_length"_a = zuldt::rdw_length_words().words[0].word,
               "rdw_reserved"_a = zuldt::rdw_reserved_words().words[0].word,
               "variable_occurs"_a = false, "framing"_a = py::dict());
}

}  // namespace zuldt::python
