#include "compiler/projectcompiler.h"

#include "app/drawtypegraph.h"
#include "app/filechanges.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "compiler/buildlog.h"
#include "compiler/devicecolor.h"
#include "compiler/downloadimage.h"
#include "compiler/encoders.h"
#include "compiler/picture.h"
#include "compiler/picturetable.h"
#include "compiler/recordlisting.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace compiler {

namespace {

// Whether the points a screen command carries fit its 16-bit fields. A point just past the page's
// edge goes out as its signed 16-bit value (-5 as FB FF), which the terminal places off the screen;
// a point that fits no 16-bit value would reach the terminal at a wrapped position. These are the
// device points: in portrait, Y counts from the page's right edge.
bool FitsCommandCoordinates(const CDrawTypeGraph &r, const CompileSettings &settings)
{
    auto fits = [](int64_t v) { return v >= -0x8000 && v <= 0xFFFF; };
    const DevicePoints p = TransformPoints(r, settings);
    return fits(p.x1) && fits(p.y1) && fits(p.x2) && fits(p.y2);
}

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

QString page4(unsigned n) { return QString::asprintf("%04d", int(n)); }

constexpr qsizetype kMaxProjectFile = qsizetype(64) << 20;

// A fixed pool of worker threads running tasks in the order they were posted. Threads are started
// as tasks arrive, never more than the pool's size; the pool's end drops the tasks not begun and
// waits for those running.
class WorkerPool {
public:
    explicit WorkerPool(unsigned size) : m_size(std::max(1u, size)) {}
    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // False when there is no thread to run the task (none could be started): the caller does
    // the work itself.
    bool Post(std::function<void()> task)
    {
        std::unique_lock lock(m_mutex);
        m_queue.push_back(std::move(task));
        // Threads not busy take one queued task each; start another while they are too few.
        if (m_threads.size() < m_size && m_threads.size() - m_busy < m_queue.size()) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error &) {
                // Fewer threads than asked for: the ones there are take the work.
            }
        }
        if (m_threads.empty()) {
            m_queue.pop_back();
            return false;
        }
        lock.unlock();
        m_wake.notify_one();
        return true;
    }

    unsigned Threads() const
    {
        std::lock_guard lock(m_mutex);
        return unsigned(m_threads.size());
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            std::function<void()> task = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
            lock.unlock();
            task();
            lock.lock();
            --m_busy;
        }
    }

    const size_t m_size;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread> m_threads;
    size_t m_busy = 0;
    bool m_stop = false;
};

constexpr qint64 kDefaultAheadBytes = qint64(128) << 20;

PictureAheadLimits &aheadLimits()
{
    static PictureAheadLimits limits;
    return limits;
}

// The most bytes a picture holds while it is converted ahead, reckoned from its file's bytes
// (data): the bytes themselves, kept until they are decoded; the decode, whose size the file's
// headers tell exactly for bitmaps, JPEGs and PNGs (four bytes a pixel, eight for a PNG of 16-bit
// samples), and what its decoder holds besides (a progressive JPEG's coefficients); a 32-bit
// working copy of the decode when it is scaled to its box; the canvas at the
// registered size; and the converted data in a buffer of at least `storage` bytes. A file whose
// headers tell no size is no picture the decoders take; it counts as the whole bound (`whole`), so
// it is tried with no other picture in flight.
qint64 aheadBytes(const QByteArray &data, PixelMode mode, unsigned w, unsigned h, qint64 storage, qint64 whole)
{
    const qint64 canvas = qint64(w) * h * 4;
    const qint64 packet = PicturePacketSize(mode);
    const qint64 converted = (qint64(PicturePixelBytes(mode, w, h)) + packet - 1) / packet * packet;
    const qint64 known = data.size() + canvas + std::max(converted, storage);
    const std::optional<platform::PictureExtent> extent = platform::pictureDecodeExtent(data);
    if (!extent)
        return std::max(whole, known);
    const qint64 pixels = qint64(extent->size.width()) * extent->size.height();
    const qint64 decoded = pixels * extent->bytesPerPixel;
    const qint64 working = extent->size == QSize(int(w), int(h)) ? 0 : pixels * 4;
    return known + decoded + extent->workingBytes + working;
}

} // namespace

void CompileHost::MessageBox(const QString &text)
{
    platform::ui::WarningBox(text);
}

ProjectCompiler::ProjectCompiler(ProjectState state, CompileHost &host) : m_state(std::move(state)), m_host(host)
{
    m_encoders[KIND_LINE] = EncodeLine;
    m_encoders[KIND_RECTANGLE] = EncodeRectangle;
    m_encoders[KIND_ELLIPSE] = EncodeEllipse;
    m_encoders[KIND_STATIC_PICTURE] = EncodeStaticPicture;
    InstallWidgetEncoders(*this);
}

void ProjectCompiler::SetEncoder(int kind, KindEncoder encoder)
{
    if (encoder)
        m_encoders[kind] = std::move(encoder);
    else
        m_encoders.erase(kind);
}

QString ProjectCompiler::path(const QString &name) const
{
    return QDir(m_state.projectDir).filePath(name);
}

void ProjectCompiler::SetPictureAheadLimits(const PictureAheadLimits &limits)
{
    aheadLimits() = limits;
}

PictureAheadLimits ProjectCompiler::EffectivePictureAheadLimits()
{
    PictureAheadLimits l = aheadLimits();
    if (l.threads == 0)
        l.threads = std::max(2u, std::thread::hardware_concurrency());
    if (l.pictures == 0)
        l.pictures = l.threads;
    if (l.bytes <= 0)
        l.bytes = kDefaultAheadBytes;
    return l;
}

ProjectState ProjectCompiler::FromApp(const CVELMApp &app)
{
    ProjectState s;
    s.projectName = app.m_strProjectName;
    s.projectDir = app.m_strProjectDir;
    s.projectFile = app.m_strProjectFile;
    s.settings.series = app.m_nSeries;
    s.settings.colorDepth = app.m_nColorDepth;
    s.settings.portrait = app.m_bPortrait;
    s.settings.width = app.m_nWidth;
    s.settings.height = app.m_nHeight;
    s.settings.varRegBytes = app.m_nVarRegBytes;
    s.settings.stringRegCount = app.m_nStringRegCount;
    return s;
}

void ProjectCompiler::StoreInApp(const CompileOutcome &o, CVELMApp &app)
{
    app.m_nBuildErrors = o.buildErrors;
    app.m_nBuildWarnings = o.buildWarnings;
    app.m_nBuildSucceeded = o.buildSucceeded;
    if (!o.projectRead)
        return;
    app.m_nPictureSlots = o.pictureSlots;
    app.m_bRotate180 = o.rotate180;
    app.m_bPortrait = o.portrait;
}

CompileOutcome ProjectCompiler::Run()
{
    CompileOutcome out;
    BuildLog log([this](const QString &line) { m_host.AddBuildString(line); });
    log.Reset();
    auto finish = [&](bool early) {
        out.buildErrors = log.m_nErrors;
        out.buildWarnings = log.m_nWarnings;
        out.buildSucceeded = log.m_nSucceeded;
        out.endedEarly = early;
        return out;
    };

    // 1. Start.
    m_host.ClearBuildList();
    log.Line(u("1>------已启动全部重新生成：项目：%1 ------\r\n").arg(m_state.projectName));
    const QDateTime start = m_host.Now();
    {
        const QDate d = start.date();
        const QTime t = start.time();
        log.Line(u("1>生成启动时间为 ") + QString::asprintf("%d-%d-%d %d:%d:%d\r\n", d.year(), d.month(), d.day(),
                                                               t.hour(), t.minute(), t.second()));
    }

    // 2. The project file.
    const QString projectPath = m_state.projectFile;
    if (!QFileInfo(projectPath).isFile()) {
        m_host.MessageBox(u("无法找到") + projectPath);
        return finish(true);
    }
    const auto read = platform::binio::readFile(projectPath, kMaxProjectFile);
    projectfile::Layout layout;
    if (!read || projectfile::ReadLayout(*read, &layout) != projectfile::Status::Ok) {
        // Unreadable or damaged: nothing of it can be compiled.
        log.Error(u("1>error: 工程文件已损坏！\r\n"));
        log.Line(u("1> \r\n"));
        log.Line(u("1> 生成失败。\r\n"));
        log.Line(u("1> \r\n"));
        log.Line(u("========== 全部重新生成：成功 0 个，错误 %1 个，警告 %2 个 ========== \r\n")
                     .arg(log.ErrorCount())
                     .arg(log.m_nWarnings));
        return finish(false);
    }
    QByteArray project = *read;
    const unsigned H = layout.headerSize;
    const unsigned S = layout.pageSlots;

    // 3. Rebuild the picture table: cut the file after the picture count, append P empty records.
    project.truncate(layout.pictureTableOffset());
    const unsigned P = platform::binio::u16At(project, layout.pictureCountOffset()).value_or(0);
    out.pictureSlots = P;
    out.projectRead = true;
    project.append(QByteArray(qsizetype(P) * PictureTable::kRecordSize, '\0'));
    // A file of the run that cannot be written (full disk, read-only folder) fails the run: the
    // old file stays as it was, and the image would not match what the project files say.
    QStringList unwritten;
    auto reportUnwritten = [&](const QString &target) {
        const QString name = QFileInfo(target).fileName();
        if (unwritten.contains(name))
            return;
        unwritten << name;
        log.Error(u("1>error: 无法写入文件“\\%1”！\r\n").arg(name));
    };
    auto store = [&](const QString &target, const QByteArray &bytes) {
        if (!platform::binio::replaceFile(target, bytes))
            reportUnwritten(target);
    };
    store(projectPath, project);
    PictureTable pictures(P);
    auto storePictureTable = [&]() {
        project.replace(layout.pictureTableOffset(), pictures.Bytes().size(), pictures.Bytes());
        store(projectPath, project);
    };

    // 4. The image file, rebuilt from nothing.
    const QString imagePath = path(ImageName());
    if (QFile::exists(imagePath)) {
        QFile::remove(imagePath);
        log.Line(u("1> 正在删除文件“\\HuamianBianyi.byp”\r\n"));
    }
    log.Line(u("1> 正在创建文件“\\HuamianBianyi.byp”\r\n"));
    platform::binio::replaceFile(imagePath, QByteArray());

    // 5. Record.txt header.
    RecordListing listing;
    listing.WriteHeader(m_state.projectName, start);
    auto storeRecord = [&]() { store(path(QStringLiteral("Record.txt")), listing.Bytes()); };
    storeRecord();

    // 6. Project properties.
    DownloadImageWriter image;
    image.WriteProperties(project.mid(2, H));
    const bool touchOff = uint8_t(project[12]) & 1u;
    const unsigned startPage = platform::binio::u16At(project, 14).value_or(0);
    out.rotate180 = uint8_t(project[18]) & 1u;
    out.portrait = (uint8_t(project[18]) >> 1) & 1u;
    CompileSettings settings = m_state.settings;
    settings.portrait = out.portrait;
    auto slotUsed = [&](unsigned slot) {
        return slot < S && uint8_t(project[layout.flagsOffset() + slot]) != 0;
    };
    if (!slotUsed(startPage))
        log.Error(u("1> 开机画面编号 %1 不存在工程中，请重新设置开机画面！\r\n").arg(page4(startPage)));

    // 7. Screen registry.
    image.WriteScreenRegistry(S);

    // 8. Pages. Every page is saved, and each save updates the register files; the run writes
    // each register file once, after the last page. The page files saved and the register files
    // stand or fall together: when a register file cannot be written, the page files get their old
    // bytes back and the pages stay unsaved, so the files never hold pages whose registers are
    // missing.
    const QString pictureDir = path(u("图片文件"));
    unsigned startBlock = 0;
    filechanges::Group pageSaves;
    registerconfig::DeferredWrites registerWrites;
    for (unsigned slot = 0; slot < S; ++slot) {
        if (!slotUsed(slot))
            continue;
        log.Line(u("1> 编译编号 %1 画面 \r\n").arg(page4(slot)));
        if (startBlock >= kMaxStartBlocks) {
            log.Error(u("1>error: 画面空间已超出！\r\n"));
            break;
        }
        const QByteArray pageName = platform::gbk::readZeroPadded(
            project.constData() + layout.namesOffset() + qsizetype(projectfile::kPageNameSize) * slot,
            projectfile::kPageNameSize);
        const QString pageNameText = platform::gbk::toUnicode(pageName);
        const QString pagePath = path(pageNameText + QStringLiteral(".kvx"));
        std::optional<CompilePage> opened;
        if (platform::isBareFileName(pageNameText) && QFileInfo(pagePath).isFile())
            opened = m_host.OpenPage(pagePath);
        if (!opened || !opened->page) {
            log.Error(u("1>error: 编号 %1 画面丢失！\r\n").arg(page4(slot)));
            continue;
        }
        listing.AppendPage(pageName, slot);
        // A page that cannot be saved keeps its old file and its old register blocks: the image
        // would not be what the project's files hold.
        if (!m_host.SavePage(pagePath))
            reportUnwritten(pagePath);
        // Saving tidies the editor's control list (markers, empty and off-page records go);
        // compile what the save kept.
        if (auto saved = m_host.OpenPage(pagePath); saved && saved->page)
            opened = std::move(saved);

        PageState page;
        page.pageNumber = slot;
        page.pageType = opened->page->PageTypeByte();
        const int refresh = opened->page->RefreshType();
        image.SetScreenRegistryEntry(slot, ScreenRegistryEntry(unsigned(page.pageType) & 3u, unsigned(refresh) & 1u,
                                                               startBlock));
        if (slot == startPage && page.pageType != 0)
            log.Error(u("1>error: 画面 %1 弹出画面不可做为开机画面！\r\n").arg(page4(slot)));

        image.BeginPage(slot, startBlock,
                        ColorToDevice(BackgroundColorMode(settings, page.pageType), opened->page->m_pColor[0]));

        EncodeContext ctx{settings, page, log, pictures, listing, image, pictureDir, touchOff, 0};
        for (int i = 0; i < opened->controls.size(); ++i) {
            const auto &rec = opened->controls[i];
            if (!rec)
                continue;
            ctx.controlIndex = i;
            const int kind = rec->Kind();
            if (IsWidgetKind(kind))
                ++page.widgetCount;
            const auto enc = m_encoders.find(kind);
            if (enc == m_encoders.end()) {
                if (IsWidgetKind(kind))
                    log.Error(u("1>error: 画面%1 控件%2 类型0x%3 无法编译！\r\n")
                                  .arg(QString::number(slot), platform::gbk::toUnicode(rec->TextSlot(0)),
                                       QString::asprintf("%02X", unsigned(kind))));
                continue;
            }
            // Screen commands carry coordinates as 16-bit fields: a control whose points fit no
            // 16-bit value (a damaged record, a control moved tens of thousands of pixels away)
            // would reach the terminal at a wrapped position. Kinds that send no command (static
            // text, group box, panel) may lie anywhere.
            if (!FitsCommandCoordinates(*rec, settings)) {
                log.Error(u("1>error: 画面%1 控件%2 坐标(%3,%4)-(%5,%6)超出范围！\r\n")
                              .arg(QString::number(slot), platform::gbk::toUnicode(rec->TextSlot(0)))
                              .arg(rec->m_ptStart.x())
                              .arg(rec->m_ptStart.y())
                              .arg(rec->m_ptEnd.x())
                              .arg(rec->m_ptEnd.y()));
                continue;
            }
            const EncodeResult r = enc->second(*rec, ctx);
            if (r.keep && !r.command.isEmpty())
                image.AppendCommand(r.command);
        }

        if (settings.series == 0 && page.widgetCount > kK7700PWidgetLimit)
            log.Error(u("1>error: K7700P系列控件个数不得超过512！\r\n"));
        if (page.fullScreenPicture)
            image.RemoveBackground();
        const unsigned blocks = image.FinishPage();
        if (blocks > kMaxPageBlocks)
            log.Error(u("1>error: 画面 %1 数据超过255块！\r\n").arg(page4(slot)));
        startBlock += blocks;
    }
    const QStringList savedPages = pageSaves.Joined();
    const filechanges::Outcome registersWritten = pageSaves.Finish(registerWrites.TakeChanges());
    if (!registersWritten.ok) {
        log.Error(u("1>error: 寄存器配置文件无法写入！\r\n"));
        for (const QString &page : savedPages)
            if (!registersWritten.changed.contains(page))
                log.Line(u("1> 画面文件“\\%1”已恢复原状，未保存。\r\n").arg(QFileInfo(page).fileName()));
        m_host.MessageBox(filechanges::NotSavedMessage(savedPages, registersWritten));
    }
    storeRecord();
    storePictureTable();

    // 9. Record.h is a copy of Record.txt.
    store(path(QStringLiteral("Record.h")), listing.Bytes());

    // 11. Picture section.
    QFile::remove(path(QStringLiteral("BmpXiangsu.byp")));
    PictureListing pictureListing;
    pictureListing.WriteHeader(m_state.projectName, start);
    const PixelMode mode = PixelModeFor(settings.colorDepth, settings.series);
    const bool turn = settings.portrait && settings.series != 3;
    // Where each picture goes: one after the other from unit 0, until the picture space is used up.
    // The registry and the loop below both follow this list.
    std::vector<PictureRegistryEntry> placed;
    for (unsigned i = 0, units = 0; i < P; ++i) {
        if (!pictures.IsUsed(i))
            continue;
        const unsigned w = pictures.Width(i), h = pictures.Height(i);
        placed.push_back({i, units, turn ? h : w, turn ? w : h});
        units += PictureUnits(mode, w, h);
        if (units >= P)
            break;
    }
    // The image is written to a temporary file as the pictures are converted, so their pixels are
    // never all held at once; it takes the image file's place only when the run is clean.
    platform::binio::FileReplacer imageFile(imagePath);
    bool imageWritten = imageFile.open() && imageFile.write(image.Bytes()) && imageFile.write(PictureRegistry(P, placed));
    // Ordinary pictures are read and converted ahead on a pool of worker threads, a few at a time,
    // while this thread writes the ones before them; the pictures in flight are bounded in count
    // and in bytes, so memory does not grow with the number of cores. Turned pointer frames write
    // side files beside their pictures and are converted here, in their turn. Converted buffers
    // are handed back to the next pictures instead of touching fresh memory for each.
    auto flagsOf = [&](unsigned kind) { return (kind & 0xFF) << 8 | (turn ? 1u : 0u); };
    struct Ahead {
        unsigned index;
        qint64 bytes;
        std::future<PreparedPicture> result;
    };
    // The next picture to go ahead, its file read: its bytes are held, and counted, from then on.
    struct Next {
        unsigned index;
        QByteArray data;
    };
    const PictureAheadLimits limits = EffectivePictureAheadLimits();
    m_aheadStats = {};
    std::deque<Ahead> ahead;
    std::optional<Next> next;
    qint64 bytesAhead = 0;
    std::vector<QByteArray> spare;
    size_t nextAhead = 0;
    WorkerPool pool(limits.threads);
    auto noteBytes = [&]() { m_aheadStats.peakBytes = std::max(m_aheadStats.peakBytes, bytesAhead); };
    auto startAhead = [&]() {
        while (ahead.size() < limits.pictures && nextAhead < placed.size()) {
            const unsigned i = placed[nextAhead].number;
            const QString nameText = platform::gbk::toUnicode(pictures.Name(i));
            const unsigned kind = pictures.Kind(i);
            if (kind == kPictureKindPointerFrame || !platform::isBareFileName(nameText)) {
                ++nextAhead;
                continue;
            }
            const QString file = QDir(pictureDir).filePath(nameText);
            const unsigned w = pictures.Width(i), h = pictures.Height(i);
            if (!next) {
                // The file is read only when its bytes, as the file system counts them, fit.
                if (!ahead.empty() && bytesAhead + QFileInfo(file).size() > limits.bytes)
                    return;
                auto data = platform::readPictureFile(file);
                if (!data) {
                    ++nextAhead; // converted in its turn, which tells why it cannot be
                    continue;
                }
                bytesAhead += data->size();
                next = Next{i, std::move(*data)};
                noteBytes();
            }
            const qint64 fileBytes = next->data.size();
            const qint64 bytes = aheadBytes(next->data, mode, w, h, spare.empty() ? 0 : spare.back().capacity(),
                                            limits.bytes);
            // Too many bytes in flight: the picture waits until the ones before it are written.
            if (!ahead.empty() && bytesAhead - fileBytes + bytes > limits.bytes)
                return;
            ++nextAhead;
            const unsigned flags = flagsOf(kind);
            QByteArray storage;
            if (!spare.empty()) {
                storage = std::move(spare.back());
                spare.pop_back();
            }
            auto task = std::make_shared<std::packaged_task<PreparedPicture()>>(
                [=, storage = std::move(storage), data = std::move(next->data)]() mutable {
                    return RotatePicture(mode, file, w, h, flags, nullptr, {}, std::move(storage), std::move(data));
                });
            next.reset();
            std::future<PreparedPicture> result = task->get_future();
            if (!pool.Post([task] { (*task)(); })) {
                bytesAhead -= fileBytes;
                return; // no thread to be had: the picture is converted in its turn
            }
            ahead.push_back({i, bytes, std::move(result)});
            bytesAhead += bytes - fileBytes;
            m_aheadStats.peakPictures = std::max(m_aheadStats.peakPictures, unsigned(ahead.size()));
            noteBytes();
        }
    };
    startAhead();
    unsigned unit = 0;
    for (const PictureRegistryEntry &place : placed) {
        const unsigned i = place.number;
        const unsigned w = pictures.Width(i);
        const unsigned h = pictures.Height(i);
        const unsigned kind = pictures.Kind(i);
        pictures.SetStartUnit(i, place.startUnit);
        log.Line(u("1> 正在提取图片%1\r\n").arg(i));
        const QByteArray name = pictures.Name(i);
        const QString nameText = platform::gbk::toUnicode(name);
        // The side file of a turned pointer frame is written beside its picture: it must not
        // take the place of another picture of the project.
        bool sideTaken = false;
        if (kind == kPictureKindPointerFrame) {
            const QByteArray sideName = platform::gbk::fromUnicode(QFileInfo(PointerFrameSidePath(nameText)).fileName());
            for (unsigned j = 0; j < P && !sideTaken; ++j)
                sideTaken = pictures.IsUsed(j) && pictures.Name(j) == sideName;
        }
        PreparedPicture prepared;
        if (sideTaken) {
            prepared.error = PrepareError::SideFileTaken;
        } else if (platform::isBareFileName(nameText)) {
            PointerFrame frame;
            if (kind == kPictureKindPointerFrame)
                frame = PointerFrame{pictures.Angle(i), pictures.CentreX(i), pictures.CentreY(i),
                                     pictures.Semi(i)};
            if (!ahead.empty() && ahead.front().index == i) {
                prepared = ahead.front().result.get();
                bytesAhead -= ahead.front().bytes;
                ahead.pop_front();
            } else {
                if (next && next->index == i) {
                    bytesAhead -= next->data.size();
                    next.reset();
                }
                prepared = RotatePicture(mode, QDir(pictureDir).filePath(nameText), w, h, flagsOf(kind), &frame);
            }
        } else {
            prepared.error = PrepareError::MissingFile;
        }
        if (prepared.error == PrepareError::SideFileFailed)
            m_host.MessageBox(u("图形旋转出错!"));
        if (prepared.ok()) {
            // Once the run has failed its image is dropped: nothing more is written.
            if (imageWritten && !log.HasErrors())
                imageWritten = imageFile.write(PictureFrame(i, place.startUnit, place.width, place.height))
                    && imageFile.write(prepared.data);
            if (spare.size() < limits.pictures)
                spare.push_back(std::move(prepared.data));
        } else if (prepared.error == PrepareError::SideFileTaken)
            log.Error(u("1>error: 图片文件夹中已有文件%1，指针图片%2的旋转图片无法写入，请更改图片名称！\r\n")
                          .arg(QFileInfo(PointerFrameSidePath(nameText)).fileName(), nameText));
        else
            log.Error(u("1>error: 图片%1提取不成功！\r\n").arg(nameText));

        startAhead();
        unit = place.startUnit + PictureUnits(mode, w, h);
        if (unit >= P) {
            log.Error(u("1>error: 图片空间已超出！\r\n"));
            break;
        }
        pictureListing.AppendPicture(i, name, w, h);
    }
    m_aheadStats.threads = pool.Threads();
    if (unit < P)
        log.Line(u("1> 用户数据存储空间从第 %1 块（首字节地址为 0x%2）开始。\r\n")
                     .arg(unit)
                     .arg(QString::asprintf("%08x", unit * 0x20000u)));
    else
        log.Line(u("1> 用户数据无存储空间。\r\n"));
    store(path(QStringLiteral("PictureRegistry.h")), pictureListing.Bytes());
    storePictureTable();

    // 12, 13. Outcome and summary.
    // The image reaches its file only when the run is clean; a failed write fails the run.
    if (!log.HasErrors() && !(imageWritten && imageFile.commit()))
        log.Error(u("1>error: 无法写入文件“\\HuamianBianyi.byp”！\r\n"));
    log.Line(u("1> \r\n"));
    if (!log.HasErrors()) {
        log.Line(u("1> 生成成功。\r\n"));
        log.m_nSucceeded = 1;
    } else {
        log.Line(u("1> 生成失败。\r\n"));
        log.m_nSucceeded = 0;
        QFile::remove(imagePath);
        log.Line(u("1> 删除文件“\\HuamianBianyi.byp”,请重新编译生成。\r\n"));
    }
    log.Line(u("1> \r\n"));
    log.Line(u("========== 全部重新生成：成功 %1 个，错误 %2 个，警告 %3 个 ========== \r\n")
                 .arg(log.m_nSucceeded)
                 .arg(log.ErrorCount())
                 .arg(log.m_nWarnings));
    return finish(false);
}

} // namespace compiler
