#pragma once

#include "pod/CPodJournal.h"
#include "pod/PodTrace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Builds the bytes of a Pod file by hand, little-endian as stored.
class PodBytes {
public:
    PodBytes& I32(int32_t value)
    {
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            m_bytes.push_back(static_cast<uint8_t>(bits >> shift));
        }
        return *this;
    }
    PodBytes& Raw(std::initializer_list<uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    PodBytes& Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    PodBytes& Zeros(size_t count)
    {
        m_bytes.insert(m_bytes.end(), count, 0);
        return *this;
    }
    // The 32-byte header with the usual header and node-header sizes.
    PodBytes& Header(int32_t nodeDataSize, int32_t formatVersion, int32_t dataVersion, int32_t stamp,
                     int32_t nodeCount)
    {
        return Raw({'P', 'O', 'D', 0}).I32(32).I32(16).I32(nodeDataSize).I32(formatVersion).I32(dataVersion)
            .I32(stamp).I32(nodeCount);
    }
    PodBytes& Node(int32_t classID, int32_t objectID, int32_t nextNode, int32_t chunk,
                   std::vector<uint8_t> data)
    {
        I32(classID).I32(objectID).I32(nextNode).I32(chunk);
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

// A fresh folder per test, removed afterwards; collects the trace lines.
class PodFileTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "podfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        TraceLines().clear();
        m_previousSink = PodTraceSetSink([](const std::string& line) { TraceLines().push_back(line); });
    }
    void TearDown() override
    {
        PodTraceSetSink(m_previousSink);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Whether the journal beside the Pod file at path is there and empty: a
    // file open for writing keeps one between its saves, with no bytes at all
    // or emptied where it lies (its magic cleared).
    static bool HoldsEmptyJournal(const std::string& path)
    {
        const std::string journalPath = CPodJournal::PathFor(path);
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(journalPath, error)))
            return false;
        const std::vector<uint8_t> bytes = ReadFile(journalPath);
        return bytes.empty() || (bytes.size() >= CPodJournal::kMagicSize &&
                                 std::all_of(bytes.begin(), bytes.begin() + CPodJournal::kMagicSize,
                                             [](uint8_t byte) { return byte == 0; }));
    }

    // Bytes this process has read from files so far, as the kernel counts
    // them: what a reader costs, whatever buffers it reads through.
    static int64_t ProcessBytesRead()
    {
        std::ifstream io("/proc/self/io");
        std::string name;
        int64_t value = 0;
        while (io >> name >> value) {
            if (name == "rchar:")
                return value;
        }
        return 0;
    }

    static std::vector<std::string>& TraceLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

    std::filesystem::path m_folder;

private:
    PodTraceSink m_previousSink = nullptr;
};
