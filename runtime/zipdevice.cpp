/*
 * Lets libzip write an archive straight into a QIODevice. createArchiveOn allocates a DeviceSink
 * and hands it to libzip as callback state; writeToDevice then answers the commands libzip sends,
 * with the device's own position serving as the write offset. A failure is stored in the sink
 * until libzip asks for it with ZIP_SOURCE_ERROR.
 */
#include "zipdevice.h"

#include <QIODevice>

namespace orv {

namespace {

struct DeviceSink
{
    QIODevice *device = nullptr;
    zip_error_t error;
};

zip_int64_t writeToDevice(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *sink = static_cast<DeviceSink *>(state);
    QIODevice &device = *sink->device;
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &sink->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = 0;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    // None of these touches the device: after a rollback the bytes already written are still in
    // it, so keeping or dropping them is up to the device's owner.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        return 0;
    case ZIP_SOURCE_FREE:
        zip_error_fini(&sink->error);
        delete sink;
        return 0;
    case ZIP_SOURCE_WRITE:
        // A short write counts as a failure, because libzip must not take a partly written block
        // for a whole one.
        if (device.write(static_cast<const char *>(data), qint64(length)) == qint64(length))
            return zip_int64_t(length);
        zip_error_set(&sink->error, ZIP_ER_WRITE, 0);
        return -1;
    case ZIP_SOURCE_SEEK_WRITE: {
        // Relative seeks are resolved against the device: SEEK_CUR with +4 at position 10 gives
        // 14.
        const zip_int64_t at = zip_source_seek_compute_offset(
            zip_uint64_t(device.pos()), zip_uint64_t(device.size()), data, length, &sink->error);
        if (at < 0)
            return -1;
        if (device.seek(at))
            return 0;
        zip_error_set(&sink->error, ZIP_ER_SEEK, 0);
        return -1;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return device.pos();
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink->error, data, length);
    default:
        // Nothing is read back from an archive being written.
        zip_error_set(&sink->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_t *createArchiveOn(QIODevice &device, QString *error)
{
    auto *sink = new DeviceSink {&device, {}};
    zip_error_init(&sink->error);
    zip_error_t zerr;
    zip_error_init(&zerr);
    // From here on the source owns the sink: freeing the source frees it.
    zip_source_t *target = zip_source_function_create(&writeToDevice, sink, &zerr);
    if (!target) {
        // Without a source no ZIP_SOURCE_FREE will ever arrive, so the sink is released by hand.
        zip_error_fini(&sink->error);
        delete sink;
    }
    zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!archive) {
        // zip_open_from_source takes the source over only when it succeeds.
        if (target)
            zip_source_free(target);
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&zerr));
    }
    zip_error_fini(&zerr);
    return archive;
}

} // namespace orv
