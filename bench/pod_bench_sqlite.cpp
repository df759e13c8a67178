// The object database side by side with an embedded SQL database on the same
// objects, and with a plain sequential write and read of the same bytes.
//
// SQLite keeps one table (id INTEGER PRIMARY KEY, cls INTEGER, data BLOB) in
// WAL mode with synchronous=NORMAL, one transaction per save, prepared
// statements. Every workload runs for each engine in every round, the order of
// the engines alternating from round to round; the table shows the median.
// Cold loads drop the file's pages from the cache first, and every timed save
// starts after the write-back of the work before it has finished. For saves the
// table also shows the bytes handed to the kernel (journals and logs included)
// and the system calls made, counted in a traced child process.
//
// Usage: bench_pod_bench_sqlite [rounds]   (default 5)

#include "PodBenchObjects.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using pod_bench::BenchDatabase;
using pod_bench::BenchObject;
using pod_bench::Shape;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kChangeEvery = 100; // a 1 % change: every hundredth object
constexpr std::int32_t kDataVersion = 188;

// Ends the process through std::exit. Callers depend on it not returning: they go on to use the
// handle or object they have just tested without a second check.
void Fail(const char* what)
{
    std::fprintf(stderr, "pod_bench_sqlite: %s\n", what);
    std::exit(1);
}

// ---------------------------------------------------------------------------
// System calls of one operation

struct SyscallCount
{
    // Stays -1 when nothing could be counted: on a platform other than x86-64, or when the fork or
    // the first stop of the child fails. The total also covers calls outside the four groups
    // below, so it can exceed their sum.
    std::int64_t total = -1;
    std::int64_t reads = 0;
    std::int64_t writes = 0;
    std::int64_t seeks = 0;
    std::int64_t syncs = 0;
};

// Runs prepare and then operation in a child process that this one traces,
// and counts the system calls that operation makes. A getppid call on either
// side of it marks where counting starts and stops.
SyscallCount CountSyscalls(const std::function<void()>& prepare, const std::function<void()>& operation)
{
    SyscallCount count;
#if defined(__x86_64__)
    // Output still buffered here would be copied into the child and written twice if the child
    // ended through std::exit, as it does in Fail.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return count;
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        // The child has stopped itself by now and runs on only when the parent resumes it, so
        // tracing is fully set up before prepare starts. It leaves through _exit, which runs no
        // destructors, so closing a database is never part of the count.
        prepare();
        ::syscall(SYS_getppid);
        operation();
        ::syscall(SYS_getppid);
        ::_exit(0);
    }
    // Waits for the SIGSTOP the child raises. The options set next mark system call stops with bit
    // 0x80 and kill the child if this process ends first.
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return count;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    count.total = 0;
    int markers = 0;
    // A traced system call stops the child twice, on entry and on exit. The first such stop after
    // the SIGSTOP is an entry, hence the initial value.
    bool entering = true;
    long deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(deliver));
        // A signal is handed on once only; left set, it would be delivered again at the next
        // resume.
        deliver = 0;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (!WIFSTOPPED(status))
            continue;
        // A stop without the 0x80 bit is a real signal on its way to the child. It is passed on
        // with the next resume, and the continue skips the entry/exit toggle, which would
        // otherwise fall out of step.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        if (entering) {
            user_regs_struct registers{};
            ::ptrace(PTRACE_GETREGS, child, nullptr, &registers);
            // The kernel keeps the call number in orig_rax, because rax itself is used for the
            // return value.
            const auto number = static_cast<long>(registers.orig_rax);
            // Calls count only between the first and the second marker. If prepare makes 10 calls
            // and operation makes 3 writes, the total is 3 and writes is 3. A getppid call inside
            // either function would shift these bounds.
            if (number == SYS_getppid) {
                ++markers;
            } else if (markers == 1) {
                ++count.total;
                if (number == SYS_read || number == SYS_pread64 || number == SYS_readv || number == SYS_preadv)
                    ++count.reads;
                else if (number == SYS_write || number == SYS_pwrite64 || number == SYS_writev ||
                         number == SYS_pwritev)
                    ++count.writes;
                else if (number == SYS_lseek)
                    ++count.seeks;
                else if (number == SYS_fsync || number == SYS_fdatasync || number == SYS_sync_file_range)
                    ++count.syncs;
            }
        }
        entering = !entering;
    }
#else
    (void)prepare;
    (void)operation;
#endif
    return count;
}

// ---------------------------------------------------------------------------
// The embedded SQL database

class SqlStore
{
public:
    explicit SqlStore(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            Fail("sqlite3_open_v2");
        // WAL mode is stored in the database file, while synchronous belongs to the connection and
        // has to be set at each open. With NORMAL in WAL mode, SQLite syncs at checkpoints and not
        // at each commit.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
    }
    // sqlite3_close refuses to close while prepared statements remain, which is why LoadAll and
    // Write finalize theirs. Closing the last connection also checkpoints the WAL into the
    // database file.
    ~SqlStore() { sqlite3_close(m_db); }
    SqlStore(const SqlStore&) = delete;
    SqlStore& operator=(const SqlStore&) = delete;

    void Exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(sqlite3_errmsg(m_db));
    }

    // Needs a database without the table, since CREATE TABLE fails if it exists; SqlCreate removes
    // the old files first. The table is created in a transaction of its own, before the one Write
    // opens.
    void Insert(const std::vector<std::unique_ptr<BenchObject>>& objects)
    {
        Exec("CREATE TABLE objects (id INTEGER PRIMARY KEY, cls INTEGER, data BLOB)");
        Write("INSERT INTO objects (id, cls, data) VALUES (?1, ?2, ?3)", objects, 1);
    }

    // Writes every step-th object, starting with the first.
    void Update(const std::vector<std::unique_ptr<BenchObject>>& objects, std::size_t step)
    {
        // The numbered parameters keep the same meaning as in the INSERT, ?1 id, ?2 cls and ?3
        // data, so Write can bind both statements alike.
        Write("UPDATE objects SET cls = ?2, data = ?3 WHERE id = ?1", objects, step);
    }

    // Copies every row into an object of its own. The loop ends on any result other than a row, an
    // error included, so the caller has to compare the number of objects with what it expects.
    std::vector<std::unique_ptr<BenchObject>> LoadAll()
    {
        std::vector<std::unique_ptr<BenchObject>> objects;
        sqlite3_stmt* statement = Prepare("SELECT id, cls, data FROM objects");
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto object = std::make_unique<BenchObject>();
            object->SetObjectID(sqlite3_column_int(statement, 0));
            // The pointer belongs to SQLite and is valid only until the next step or finalize, so
            // the bytes are copied at once.
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 2));
            object->bytes.assign(data, data + sqlite3_column_bytes(statement, 2));
            objects.push_back(std::move(object));
        }
        sqlite3_finalize(statement);
        return objects;
    }

private:
    // The caller owns the returned statement and must finalize it.
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            Fail(sqlite3_errmsg(m_db));
        return statement;
    }

    // Runs the statement once per chosen object within a single transaction, which makes one save
    // one commit. With step 100 and 250 objects it writes indexes 0, 100 and 200. A step of 0
    // would never end.
    void Write(const char* sql, const std::vector<std::unique_ptr<BenchObject>>& objects, std::size_t step)
    {
        sqlite3_stmt* statement = Prepare(sql);
        Exec("BEGIN");
        for (std::size_t i = 0; i < objects.size(); i += step) {
            const BenchObject& object = *objects[i];
            sqlite3_bind_int(statement, 1, object.GetObjectID());
            sqlite3_bind_int(statement, 2, BenchObject::GetStaticClassID());
            // SQLITE_STATIC makes SQLite read the bytes in place, without a copy, so the vector
            // must stay alive and unchanged until the statement has run.
            sqlite3_bind_blob(statement, 3, object.bytes.data(), static_cast<int>(object.bytes.size()),
                              SQLITE_STATIC);
            if (sqlite3_step(statement) != SQLITE_DONE)
                Fail(sqlite3_errmsg(m_db));
            // A statement that has finished must be reset before it takes new bindings.
            sqlite3_reset(statement);
        }
        Exec("COMMIT");
        sqlite3_finalize(statement);
    }

    sqlite3* m_db = nullptr;
};

// Builds the same number of objects as the shape asks for, with IDs counted from 1. Index 100
// therefore has ID 101, which lines up the index steps of the SQL side with the ID steps in
// PodChangeOnePercent.
std::vector<std::unique_ptr<BenchObject>> MakeObjects(const Shape& shape)
{
    std::vector<std::unique_ptr<BenchObject>> objects;
    objects.reserve(static_cast<std::size_t>(shape.objects));
    for (std::int32_t i = 0; i < shape.objects; ++i) {
        auto object = std::make_unique<BenchObject>();
        object->SetObjectID(i + 1);
        // The cast keeps the low 8 bits of the index, so object 300 is filled with 44.
        object->bytes.assign(static_cast<std::size_t>(shape.objectBytes), static_cast<std::uint8_t>(i));
        objects.push_back(std::move(object));
    }
    return objects;
}

// The side files go together with the database: a WAL left over from an earlier run must not meet
// a new database of the same name. Removing a file that does not exist fails harmlessly, so the
// result is ignored.
void RemoveSqlFiles(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((path + suffix).c_str());
}

// Committed pages can still be in the WAL, so a cold load has to find that file uncached too.
void DropSqlFromCache(const std::string& path)
{
    for (const char* suffix : {"", "-wal"})
        pod_bench::DropFromCache(path + suffix);
}

// ---------------------------------------------------------------------------
// Workloads. Each returns the seconds of its timed part.

struct Paths
{
    std::string pod;
    std::string sql;
    std::string raw;
};

// The object count alone tells the files of two shapes apart, so shapes run together need
// different counts.
Paths PathsFor(const Shape& shape)
{
    const std::string stem = pod_bench::Folder() + "/" + std::to_string(shape.objects);
    return {stem + ".tvs", stem + ".sqlite", stem + ".raw"};
}

// Filling the database and waiting for earlier write-back come before the clock starts, so only
// Create is timed. The destructor runs after the return value is computed and is not timed either.
double PodCreate(const Shape& shape, const std::string& path)
{
    std::remove(path.c_str());
    BenchDatabase database;
    pod_bench::Fill(database, shape);
    pod_bench::FlushWriteBack();
    const Clock::time_point start = Clock::now();
    if (!database.Create(path, kDataVersion, shape.nodeDataSize))
        Fail("create failed");
    return pod_bench::SecondsSince(start);
}

// Building the objects and opening the connection are left out of the time; creating the table and
// inserting the rows are in it.
double SqlCreate(const Shape& shape, const std::string& path)
{
    RemoveSqlFiles(path);
    const auto objects = MakeObjects(shape);
    SqlStore store(path);
    pod_bench::FlushWriteBack();
    const Clock::time_point start = Clock::now();
    store.Insert(objects);
    const double seconds = pod_bench::SecondsSince(start);
    // Loads start from the database file alone, as ours do.
    store.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return seconds;
}

// The baseline for writes: one file written front to back in blocks of up to 1 MiB, then synced.
// Opening, fsync and close are all timed.
double RawWrite(std::int64_t bytes, const std::string& path)
{
    std::remove(path.c_str());
    const std::vector<char> block(std::size_t{1} << 20, 'x');
    pod_bench::FlushWriteBack();
    const Clock::time_point start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("raw open");
    for (std::int64_t done = 0; done < bytes;) {
        // The last block is cut to what remains: 2.5 MiB goes out as 1, 1 and 0.5 MiB. As write
        // may accept less than it was given, the loop advances by what it returned.
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(bytes - done, std::ssize(block)));
        const ssize_t wrote = ::write(fd, block.data(), piece);
        if (wrote <= 0)
            Fail("raw write");
        done += wrote;
    }
    ::fsync(fd);
    ::close(fd);
    return pod_bench::SecondsSince(start);
}

double PodLoad(const Shape& shape, const std::string& path, bool cold)
{
    if (cold)
        pod_bench::DropFromCache(path);
    const Clock::time_point start = Clock::now();
    {
        BenchDatabase database;
        if (!database.Open(path, CPodDatabase::kModeReadOnly))
            Fail("open failed");
        std::int32_t loaded = 0;
        for (const auto& [objectID, entry] : database.GetClassIndex(BenchObject::GetStaticClassID()))
            loaded += database.GetObject(BenchObject::GetStaticClassID(), objectID) != nullptr ? 1 : 0;
        // A file with too few objects must stop the run, as it would otherwise show up as a fast
        // load.
        if (loaded != shape.objects)
            Fail("objects missing");
    }
    return pod_bench::SecondsSince(start);
}

double SqlLoad(const Shape& shape, const std::string& path, bool cold)
{
    if (cold)
        DropSqlFromCache(path);
    const Clock::time_point start = Clock::now();
    {
        // The loaded objects and the connection are both destroyed inside this scope, so their
        // cleanup is timed, as it is in PodLoad.
        SqlStore store(path);
        if (std::ssize(store.LoadAll()) != shape.objects)
            Fail("rows missing");
    }
    return pod_bench::SecondsSince(start);
}

double RawRead(const std::string& path, bool cold)
{
    if (cold)
        pod_bench::DropFromCache(path);
    // Allocated before the clock starts, so the time covers only opening, reading and closing.
    std::vector<char> block(std::size_t{1} << 20);
    const Clock::time_point start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("raw open");
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return pod_bench::SecondsSince(start);
}

// One save after changing every hundredth object.
struct SaveFigures
{
    double seconds = 0;
    std::int64_t bytesWritten = 0;
};

// Touches the first and the middle byte, so an object of 100 bytes changes at 0 and 50. The object
// must have at least one byte.
void ChangeObject(BenchObject& object, std::uint8_t round)
{
    object.bytes[0] = round;
    object.bytes[object.bytes.size() / 2] = round;
    object.MarkModified();
}

std::vector<BenchObject*> PodChangeOnePercent(BenchDatabase& database, const Shape& shape, std::uint8_t round)
{
    std::vector<BenchObject*> changed;
    // Visits IDs 1, 101, 201 and so on, and expects each to exist, so the database must hold IDs
    // from 1 to shape.objects without gaps.
    for (std::int32_t objectID = 1; objectID <= shape.objects; objectID += kChangeEvery) {
        auto* object = static_cast<BenchObject*>(database.GetObject(BenchObject::GetStaticClassID(), objectID));
        if (object == nullptr)
            Fail("object missing");
        ChangeObject(*object, round);
        changed.push_back(object);
    }
    return changed;
}

// Opening the database and changing the objects happen before the clock starts, and the write-back
// wait keeps earlier disk work out of the result. Only Save is timed.
SaveFigures PodSaveOnePercent(const Shape& shape, const std::string& path, std::uint8_t round)
{
    BenchDatabase database;
    if (!database.Open(path, CPodDatabase::kModeReadWrite))
        Fail("open failed");
    PodChangeOnePercent(database, shape, round);
    pod_bench::FlushWriteBack();
    const std::int64_t before = pod_bench::ProcessBytesWritten();
    const Clock::time_point start = Clock::now();
    if (!database.Save())
        Fail("save failed");
    SaveFigures figures;
    // The time is taken before the byte counter is read again, so that reading is not part of it.
    figures.seconds = pod_bench::SecondsSince(start);
    figures.bytesWritten = pod_bench::ProcessBytesWritten() - before;
    return figures;
}

// The changed objects are rebuilt in memory, not read from the table. This is untimed, like the
// loading on the other side, and leaves only the UPDATE transaction to measure.
SaveFigures SqlSaveOnePercent(const Shape& shape, const std::string& path, std::uint8_t round)
{
    auto objects = MakeObjects(shape);
    for (std::size_t i = 0; i < objects.size(); i += kChangeEvery)
        ChangeObject(*objects[i], round);
    SqlStore store(path);
    pod_bench::FlushWriteBack();
    const std::int64_t before = pod_bench::ProcessBytesWritten();
    const Clock::time_point start = Clock::now();
    store.Update(objects, kChangeEvery);
    SaveFigures figures;
    figures.seconds = pod_bench::SecondsSince(start);
    figures.bytesWritten = pod_bench::ProcessBytesWritten() - before;
    return figures;
}

SyscallCount PodSaveSyscalls(const Shape& shape, const std::string& path)
{
    // The database is created before the fork but opened only in the child. The parent's copy
    // stays unopened, while what the child saves does reach the file.
    auto database = std::make_unique<BenchDatabase>();
    return CountSyscalls(
        [&] {
            if (!database->Open(path, CPodDatabase::kModeReadWrite))
                Fail("open failed");
            PodChangeOnePercent(*database, shape, 200);
        },
        [&] {
            if (!database->Save())
                Fail("save failed");
        });
}

SyscallCount SqlSaveSyscalls(const Shape& shape, const std::string& path)
{
    auto objects = MakeObjects(shape);
    for (std::size_t i = 0; i < objects.size(); i += kChangeEvery)
        ChangeObject(*objects[i], 200);
    // An SQLite connection must not be carried across a fork, so prepare opens it in the child and
    // this pointer stays null in the parent.
    std::unique_ptr<SqlStore> store;
    return CountSyscalls([&] { store = std::make_unique<SqlStore>(path); },
                         [&] { store->Update(objects, kChangeEvery); });
}

// ---------------------------------------------------------------------------
// The table

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Row
{
    // The lists below hold seconds, one entry per round.
    std::string name;
    std::vector<double> pod;
    std::vector<double> sql;
    std::vector<double> raw;
};

// Seconds are printed as milliseconds, and the ratios divide our time by the other: 0.012 s
// against 0.008 s prints 12.00, 8.00 and 1.50. Below 1 means ours was faster.
void PrintRow(const Row& row)
{
    const double pod = Median(row.pod);
    const double sql = Median(row.sql);
    const double raw = Median(row.raw);
    std::printf("| %-44s | %9.2f | %9.2f | %9.2f | %6.2f | %6.2f |\n", row.name.c_str(), pod * 1e3, sql * 1e3,
                raw * 1e3, pod / sql, pod / raw);
}

struct SaveRow
{
    std::string name;
    std::vector<double> podBytes;
    std::vector<double> sqlBytes;
    std::int64_t fileBytes = 0;
    SyscallCount podCalls;
    SyscallCount sqlCalls;
};

// The percentage relates our median bytes to our file size, so fileBytes must be set first: 50,000
// bytes of a 2,000,000 byte file prints 2.50 %.
void PrintSaveRow(const SaveRow& row)
{
    const double pod = Median(row.podBytes);
    const double sql = Median(row.sqlBytes);
    std::printf("| %-30s | %10.0f (%5.2f %%) | %10.0f | %5lld = %4lld r %4lld w %4lld seek %2lld sync | %5lld = "
                "%4lld r %4lld w %4lld seek %2lld sync |\n",
                row.name.c_str(), pod, 100.0 * pod / static_cast<double>(row.fileBytes), sql,
                static_cast<long long>(row.podCalls.total), static_cast<long long>(row.podCalls.reads),
                static_cast<long long>(row.podCalls.writes), static_cast<long long>(row.podCalls.seeks),
                static_cast<long long>(row.podCalls.syncs), static_cast<long long>(row.sqlCalls.total),
                static_cast<long long>(row.sqlCalls.reads), static_cast<long long>(row.sqlCalls.writes),
                static_cast<long long>(row.sqlCalls.seeks), static_cast<long long>(row.sqlCalls.syncs));
}

// Each round creates both databases anew, loads them warm and cold, then saves a change, so the
// steps must keep this order: every later one uses the files of the first. System calls are
// counted once, after the last round.
void RunShape(const Shape& shape, int rounds, std::vector<Row>& rows, std::vector<SaveRow>& saveRows)
{
    const Paths paths = PathsFor(shape);
    Row create{std::string("create and save ") + shape.name, {}, {}, {}};
    Row warm{std::string("open and load all, warm, ") + shape.name, {}, {}, {}};
    Row cold{std::string("open and load all, cold, ") + shape.name, {}, {}, {}};
    Row save{std::string("change 1 % and save, ") + shape.name, {}, {}, {}};
    SaveRow saveFigures{shape.name, {}, {}, 0, {}, {}};
    for (int round = 0; round < rounds; ++round) {
        // Alternating who goes first keeps an effect of the order from always favouring the same
        // engine.
        const bool podFirst = round % 2 == 0;
        const auto both = [&](const std::function<void()>& pod, const std::function<void()>& sql) {
            if (podFirst) {
                pod();
                sql();
            } else {
                sql();
                pod();
            }
        };
        both([&] { create.pod.push_back(PodCreate(shape, paths.pod)); },
             [&] { create.sql.push_back(SqlCreate(shape, paths.sql)); });
        // The size of our new file sets the length of the raw write, and the raw reads then read
        // that file back.
        const std::int64_t bytes = pod_bench::FileSize(paths.pod);
        create.raw.push_back(RawWrite(bytes, paths.raw));
        for (Row* load : {&warm, &cold}) {
            const bool isCold = load == &cold;
            // A warm load follows a first read that brought the file into the cache.
            if (!isCold) {
                PodLoad(shape, paths.pod, false);
                SqlLoad(shape, paths.sql, false);
                RawRead(paths.raw, false);
            }
            both([&] { load->pod.push_back(PodLoad(shape, paths.pod, isCold)); },
                 [&] { load->sql.push_back(SqlLoad(shape, paths.sql, isCold)); });
            load->raw.push_back(RawRead(paths.raw, isCold));
        }
        // Differs from one round to the next and wraps to 0 at round 256, as only 8 bits are kept.
        const auto roundMark = static_cast<std::uint8_t>(round + 1);
        both(
            [&] {
                const SaveFigures figures = PodSaveOnePercent(shape, paths.pod, roundMark);
                save.pod.push_back(figures.seconds);
                saveFigures.podBytes.push_back(static_cast<double>(figures.bytesWritten));
            },
            [&] {
                const SaveFigures figures = SqlSaveOnePercent(shape, paths.sql, roundMark);
                save.sql.push_back(figures.seconds);
                saveFigures.sqlBytes.push_back(static_cast<double>(figures.bytesWritten));
            });
        // The same bytes written sequentially: the changed objects' share of the file.
        save.raw.push_back(RawWrite(bytes / kChangeEvery, paths.raw + ".part"));
    }
    // Measured after the last timed save, and before the counted save below writes to the file
    // again.
    saveFigures.fileBytes = pod_bench::FileSize(paths.pod);
    saveFigures.podCalls = PodSaveSyscalls(shape, paths.pod);
    saveFigures.sqlCalls = SqlSaveSyscalls(shape, paths.sql);
    // The order here is the order of the lines in the table. The rows are not used again, so they
    // can be moved out.
    for (Row* row : {&create, &warm, &cold, &save})
        rows.push_back(std::move(*row));
    saveRows.push_back(std::move(saveFigures));
}

} // namespace

int main(int argc, char** argv)
{
    // atoi returns 0 for text that is not a number, and the lower bound of 1 ensures that Median
    // never gets an empty list.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    pod_bench::RegisterBenchObject();
    std::vector<Row> rows;
    std::vector<SaveRow> saveRows;
    for (const Shape& shape : {pod_bench::kSmallObjects, pod_bench::kLargeObjects})
        RunShape(shape, rounds, rows, saveRows);

    std::printf("Median of %d rounds; SQLite %s, WAL, synchronous=NORMAL.\n\n", rounds, sqlite3_libversion());
    std::printf("| %-44s | %9s | %9s | %9s | %6s | %6s |\n", "workload", "ours ms", "SQLite ms", "raw ms",
                "/ SQL", "/ raw");
    // Each run of dashes is the column width plus the two spaces around it: 46 for 44, 11 for 9
    // and 8 for 6. A change to a width in PrintRow has to be repeated here and in the heading.
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str(), std::string(8, '-').c_str(),
                std::string(8, '-').c_str());
    for (const Row& row : rows)
        PrintRow(row);
    std::printf("\nOne 1 %% save: bytes handed to the kernel (share of our file) and system calls.\n\n");
    std::printf("| %-30s | %23s | %10s | %-40s | %-40s |\n", "shape", "ours bytes", "SQLite", "ours calls",
                "SQLite calls");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(32, '-').c_str(), std::string(25, '-').c_str(),
                std::string(12, '-').c_str(), std::string(42, '-').c_str(), std::string(42, '-').c_str());
    for (const SaveRow& row : saveRows)
        PrintSaveRow(row);
    return 0;
}
