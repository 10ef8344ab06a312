#pragma once
// A compile host that opens each page file as a page document without a window: the page is
// read into page data of its own, kept open for the rest of the host's life (as the editor keeps
// compiled pages open) and saved through the document, which regenerates the page's register
// configuration blocks. Pages already held are compiled from memory, unsaved changes included.
// Build lines go to a callback.

#include "compiler/projectcompiler.h"

#include <functional>
#include <map>
#include <memory>

class CVELMDoc;
class PageViewData;

namespace compiler {

class DocumentCompileHost : public CompileHost {
public:
    using LineSink = std::function<void(const QString &line)>;
    explicit DocumentCompileHost(LineSink sink = {});
    ~DocumentCompileHost() override;

    std::optional<CompilePage> OpenPage(const QString &path) override;
    bool SavePage(const QString &path) override;
    void AddBuildString(const QString &line) override;

    // The page data held for a page file, or null.
    PageViewData *Page(const QString &path) const;

private:
    struct OpenDocument;
    LineSink m_sink;
    std::map<QString, std::unique_ptr<OpenDocument>> m_documents;
};

} // namespace compiler
