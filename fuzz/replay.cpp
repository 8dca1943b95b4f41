// Runs a fuzz target's function once over each file named on the command line, and over every file of
// each folder named: the corpus and the kept crash inputs of a target replayed as a test in any build,
// with or without libFuzzer. Fails when a file cannot be read, and when anything an input led to waited
// for the disk (a sync): a target exercises the parsers, not the disk. A fault in the target ends the
// process.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::atomic<long> syncs {0};

} // namespace

// The calls that wait for the disk, counted and passed on to the system. Defined in the program, they
// stand in for the C library's for every library the program loads.
extern "C" int fsync(int fd)
{
    ++syncs;
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++syncs;
    return int(::syscall(SYS_fdatasync, fd));
}

namespace {

bool replayFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray content = file.readAll();
    // A copy of its own, so that a read past the input is caught by a sanitizer.
    QByteArray exact(content.constData(), content.size());
    (void)LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(exact.constData()), size_t(exact.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Every path is made whole first: a target may change the current folder.
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        if (info.isDir()) {
            const QDir dir(info.absoluteFilePath());
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                paths.append(dir.filePath(name));
        } else {
            paths.append(info.absoluteFilePath());
        }
    }
    for (const QString &file : std::as_const(paths)) {
        if (!replayFile(file))
            return 1;
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(paths.size()));
    if (syncs > 0) {
        std::fprintf(stderr, "the inputs synced files to the disk %ld times\n", syncs.load());
        return 1;
    }
    return 0;
}
