/*
 * Carries out the window's file commands on a macro program, each time reading the whole file,
 * changing the parts concerned and writing it back. The file is the master copy: path, blocks and
 * model only mirror it, while configuration area and image are fetched again for each command.
 * Results travel as message texts, an empty one meaning success. A path must have been set by New,
 * Open or SaveAs before Save or Compile can work.
 */
#include "macro/macroprogramdocument.h"

#include "platform/binio.h"

#include <QFile>

namespace macro
{

QString MacroProgramDocument::caption() const
{
    return path.isEmpty() ? QStringLiteral("宏指令编译器") : QStringLiteral("宏指令编译器--") + path;
}

// Leaves the model field alone; callers assign it themselves.
void MacroProgramDocument::SetModel(int m)
{
    Q_UNUSED(m);
    programSpace = 20;
    inputs = 8;
    outputs = 11;
}

// Names the current path, so it fits only operations on that file. New and SaveAs report their
// target directly, since path still holds the old file then.
QString MacroProgramDocument::failure(FileResult r) const
{
    return r == FileResult::Ok ? QString() : cannotOpenMessage(path);
}

// Does not adopt the file: path and blocks stay as they are, and no extension is added.
QString MacroProgramDocument::CreateHzlFile(const QString &filePath)
{
    model = 0;
    SetModel(0);
    const MacroProgram p = MacroProgram::created();
    if (writeProgram(filePath, p) != FileResult::Ok)
        return cannotOpenMessage(filePath);
    return {};
}

QString MacroProgramDocument::New(const QString &chosen, QString *editorText)
{
    // The new program is written in one replacement; when it fails, the file that was there
    // and the window's current program both stay as they were.
    const QString target = withHzlExtension(chosen);
    MacroProgram p = MacroProgram::created();
    p.source = NewProgramText();
    if (writeProgram(target, p) != FileResult::Ok)
        return cannotOpenMessage(target);
    path = target;
    model = 0;
    SetModel(0);
    blocks = p.blocks;
    if (editorText)
        *editorText = editorFromSource(p.source);
    return {};
}

QString MacroProgramDocument::Open(const QString &chosen, QString *editorText)
{
    path = chosen;
    MacroProgram p;
    // On failure blocks and model keep their previous values and the editor text is not touched.
    if (FileResult r = readProgram(path, p); r != FileResult::Ok)
        return failure(r);
    blocks = p.blocks;
    model = p.model();
    SetModel(model);
    if (editorText)
        *editorText = editorFromSource(p.source);
    return {};
}

QString MacroProgramDocument::Save(const QString &editorText)
{
    MacroProgram p;
    // Reads first because area and image exist only in the file; writing without them would lose
    // both. Save therefore fails when the file has disappeared.
    if (FileResult r = readProgram(path, p); r != FileResult::Ok)
        return failure(r);
    blocks = p.blocks;
    p.source = sourceFromEditor(editorText);
    return failure(writeProgram(path, p));
}

QString MacroProgramDocument::SaveAs(const QString &chosen, const QString &editorText)
{
    const QString target = withHzlExtension(chosen);
    MacroProgram p;
    if (readProgram(path, p) != FileResult::Ok)
        p = MacroProgram::created();
    p.source = sourceFromEditor(editorText);
    if (writeProgram(target, p) != FileResult::Ok)
        return cannotOpenMessage(target);
    path = target;
    blocks = p.blocks;
    model = p.model();
    SetModel(model);
    return {};
}

// The outcome shows how far it got: neither flag set means the file could not be read, ran alone
// means it could not be written. The text is stored even when assembling reports errors.
MacroProgramDocument::CompileOutcome MacroProgramDocument::Compile(const QString &editorText,
                                                                   const QDateTime &now)
{
    CompileOutcome out;
    MacroProgram p;
    if (FileResult r = readProgram(path, p); r != FileResult::Ok) {
        out.message = failure(r);
        return out;
    }
    blocks = p.blocks;
    p.source = sourceFromEditor(editorText);
    MacroAssembler assembler(programSpace);
    out.result = assembler.Assemble(p.source, now);
    out.ran = true;
    p.image = out.result.image;
    if (FileResult r = writeProgram(path, p); r != FileResult::Ok) {
        out.message = failure(r);
        return out;
    }
    out.stored = true;
    // From here the program is already saved, so a listing failure gives a message while stored
    // stays true.
    const QString listing = listingPath(path);
    // Replaced whole: a failed write keeps the previous listing.
    if (!platform::binio::replaceFile(listing, out.result.listing))
        out.message = cannotOpenMessage(listing);
    return out;
}

QString MacroProgramDocument::readForArea(int size, MacroProgram &program) const
{
    FileResult r = readProgram(path, program);
    // A readable file with too short an area is reported like a damaged one, so commands can index
    // up to size without checking.
    if (r == FileResult::Ok && program.area.size() < size)
        r = FileResult::Damaged;
    return failure(r);
}

QString MacroProgramDocument::write(const MacroProgram &program) const
{
    return failure(writeProgram(path, program));
}

} // namespace macro
