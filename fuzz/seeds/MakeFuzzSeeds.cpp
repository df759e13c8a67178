// Writes seed inputs for the fuzz targets that have no corpus of their own,
// each made by the game's own writers, so that fuzzing starts from valid
// files and explores their damaged neighbours rather than random bytes.
//
//   make_fuzz_seeds <folder>   writes <folder>/<fuzz target>/<seed name>
//
// The seeds are kept in fuzz/corpus/ and can be written anew with this
// program whenever a stored layout changes.

#include "app/TestFile.h"
#include "app/TestFileEntry_Bug.h"
#include "app/TestFileEntry_Comment.h"
#include "app/TestFileEntry_Event.h"
#include "app/TestFileEntry_ScenarioSettings.h"
#include "app/TestFileHeader.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabRadio.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabVersions.h"
#include "estab/EstabWeapon.h"
#include "platform/FPIniSettingsStore.h"
#include "pod/CPodBlob.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStreamWriteArchive.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Creates the target's folder on demand and replaces a seed of the same name. A failure is
// reported on stderr and returned, so callers can go on with the remaining seeds.
bool WriteSeed(const fs::path& folder, const std::string& target, const std::string& name, const std::string& bytes)
{
    std::error_code error;
    fs::create_directories(folder / target, error);
    std::ofstream out(folder / target / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the
    // stream state tested next.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s/%s\n", target.c_str(), name.c_str());
        return false;
    }
    return true;
}

// The establishment database a scenario opens: the sample order of battle,
// stored in the current layout and in two older ones.
bool WriteEstabDatabases(const fs::path& folder)
{
    struct Kind
    {
        const char* name;
        std::int32_t version;
        std::int32_t nodeDataSize;
    };
    const Kind kinds[] = {
        {"sample-current.tve", kEstabVersionCurrent, 128},
        {"sample-bombard-ammunition.tve", kEstabVersionBombardAmmunition, 128},
        {"sample-current-speeds-small-nodes.tve", kEstabVersionCurrentSpeeds, 48},
    };
    // The process id keeps two runs at once from writing the same scratch file.
    const fs::path scratch = fs::temp_directory_path() / ("make-fuzz-seeds-" + std::to_string(::getpid()) + ".tve");
    bool written = true;
    for (const Kind& kind : kinds) {
        {
            // Built anew for each layout and destroyed at the end of this block, before the
            // scratch file is read back.
            EstabPodDatabase database;
            EstabSampleBuilder(database).Build();
            if (!database.Create(scratch.string(), kind.version, kind.nodeDataSize)) {
                std::fprintf(stderr, "make_fuzz_seeds: cannot create %s\n", kind.name);
                return false;
            }
        }
        std::ifstream in(scratch, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // WriteSeed stands left of && so that it runs even after an earlier seed failed; written
        // stays false from then on.
        written = WriteSeed(folder, "fuzz_estab_database", kind.name, bytes.str()) && written;
    }
    std::error_code error;
    // The error_code overload reports failure without throwing, and a scratch file that stays
    // behind does not fail the run.
    fs::remove(scratch, error);
    return written;
}

// One record's stored form behind the byte that picks its class.
std::string StoredRecord(std::uint8_t selector, CPodPersistent& record)
{
    std::ostringstream out;
    // Goes to the stream ahead of anything the archive writes: a howitzer seed is the byte 0
    // followed by the record's stored form.
    out.put(static_cast<char>(selector));
    CPodStreamWriteArchive archive(out);
    record.Serialize(archive);
    return out.str();
}

bool WriteEstabRecords(const fs::path& folder)
{
    // These locals must outlive the loop below, because the table's lambdas hold references to
    // them and serialise only when called.
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    // Has to come before the getters, whose results the lambdas dereference.
    builder.Build();
    EstabFormationEffects formation;
    EstabRadio radio;
    // The selectors of the target: weapon 0, vehicle 1, formation 2, radio 3, ammunition 4.
    const std::pair<const char*, std::function<std::string()>> seeds[] = {
        {"weapon-rifle", [&] { return StoredRecord(0, *builder.GetRifle()); }},
        {"weapon-howitzer", [&] { return StoredRecord(0, *builder.GetHowitzer()); }},
        {"weapon-anti-tank-gun", [&] { return StoredRecord(0, *builder.GetAntiTankGun()); }},
        {"vehicle-tank", [&] { return StoredRecord(1, *builder.GetTank()); }},
        {"vehicle-truck", [&] { return StoredRecord(1, *builder.GetTruck()); }},
        {"formation-effects", [&] { return StoredRecord(2, formation); }},
        {"radio", [&] { return StoredRecord(3, radio); }},
        {"ammo-high-explosive", [&] { return StoredRecord(4, *builder.GetHighExplosiveAmmo()); }},
    };
    bool written = true;
    for (const auto& [name, make] : seeds)
        written = WriteSeed(folder, "fuzz_estab_records", name, make()) && written;
    return written;
}

// The primitives of the archive target, each behind the byte that picks it.
bool WriteArchivePrimitives(const fs::path& folder)
{
    std::ostringstream out;
    CPodStreamWriteArchive archive(out);
    // Selectors go through the same archive as the values, so the stream alternates between a
    // selector byte and the value it announces.
    auto op = [&archive](std::uint8_t code) { archive.SerializeByte(code); };
    std::int32_t number = -123456;
    op(0);
    archive.SerializeInt32(number);
    std::int16_t shortNumber = 1944;
    op(1);
    archive.SerializeShort(shortNumber);
    bool flag = true;
    op(2);
    archive.SerializeByte(flag);
    std::int32_t small = 7;
    op(3);
    archive.SerializeIntAsByte(small);
    std::string text = "Caen, 6 June";
    op(4);
    archive.SerializeString(text);
    CPodBlob blob;
    blob.SetData("blob", 4);
    op(5);
    blob.Serialize(archive);
    // A null pointer makes this a reference to no object, so the seed needs no second record.
    CPodPersistent* none = nullptr;
    op(6);
    archive.SerializeReference(none);
    // Top and bottom bits set: 2147483649, more than a signed 32-bit integer holds, which
    // exercises the unsigned form.
    std::uint32_t bits = 0x80000001u;
    op(9);
    archive.SerializeInt32(bits);
    return WriteSeed(folder, "fuzz_pod_archive", "every-primitive", out.str());
}

// Needs no scratch file, since Format returns the text directly. The values cover positive and
// negative numbers, raw bytes and a string with awkward characters.
bool WriteIniSettings(const fs::path& folder)
{
    FPMemorySettingsStore::Sections sections;
    sections["UI Options"]["Orders Dialog Status"] = std::int32_t{-7};
    sections["UI Options"]["Orders Dialog Pos"] = std::vector<std::uint8_t>{0x01, 0xab, 0x00, 0xff};
    // Holds quotes, a backslash, a line feed, a carriage return and a trailing space, which a
    // line-based text format could lose without escaping.
    sections["TCP/IP"]["RemoteAddress"] = std::string("host \"a\"\\b\nc\r ");
    sections["TCP/IP"]["Port"] = std::int32_t{2300};
    return WriteSeed(folder, "fuzz_ini_settings", "settings.ini", FPIniSettingsStore::Format(sections));
}

// Beta-test files: the header alone, and one entry of each kind.
bool WriteTestFiles(const fs::path& folder)
{
    const fs::path scratch = fs::temp_directory_path() / ("make_fuzz_seeds-" + std::to_string(::getpid()) + ".tvb");
    // Creates the scratch file with a header, lets fill append entries, reads the bytes back and
    // stores them as a seed. If creation fails, nothing is stored and false comes back.
    auto store = [&](const char* name, const std::function<void(TestFile&)>& fill) {
        TestFileHeader header;
        header.AddToValue(1132, 3);
        {
            // The block ends the writer's life before the file is opened for reading.
            TestFile file;
            if (!file.Create(scratch, header))
                return false;
            fill(file);
        }
        std::ifstream in(scratch, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::error_code error;
        // The bytes are in memory by now, so the scratch file can go; the next call creates it
        // afresh.
        fs::remove(scratch, error);
        return WriteSeed(folder, "fuzz_test_file", name, bytes.str());
    };
    bool written = store("header-only", [](TestFile&) {});
    written = store("every-kind", [](TestFile& file) {
                  TestFileEntry_Comment comment("comment");
                  comment.SetTimeStamp(TestFileEntry::TimeStamp{{125, 3, 4, 9, 5, 7, 1, 14, 3}});
                  file.AppendEntry(comment);
                  file.AppendEntry(TestFileEntry_Bug(2, "info", {1, 2, 3, 4}));
                  file.AppendEntry(TestFileEntry_Event(1, 2));
                  TestFileEntry_ScenarioSettings settings;
                  settings.scenarioName = "Sample";
                  settings.sides[0].name = "Red";
                  settings.sides[1].name = "Blue";
                  file.AppendEntry(settings);
              }) && written;
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status 2 marks wrong usage, 1 a seed that could not be written, 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    // Here && does stop early: once one writer fails, the later ones are not run.
    const bool written = WriteEstabDatabases(folder) && WriteEstabRecords(folder) && WriteArchivePrimitives(folder) &&
                         WriteIniSettings(folder) && WriteTestFiles(folder);
    return written ? 0 : 1;
}
