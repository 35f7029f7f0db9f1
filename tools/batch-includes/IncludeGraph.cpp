/*
 * Records, while the preprocessor runs, which file includes which and which macros the batched
 * sources expand, and works out what a source would read if compiled alone. The callbacks fill the
 * include edges, the batched set and the macro uses; reach() then walks the edges. It keeps its
 * answer for each source, so ask only after preprocessing has ended: a stored set does not grow
 * with later edges.
 */
#include "IncludeGraph.h"

#include "clang/Basic/IdentifierTable.h"
#include "clang/Lex/MacroInfo.h"

using namespace clang;

IncludeGraph::IncludeGraph(const SourceManager& _sources) : m_sources(_sources) {}

void IncludeGraph::InclusionDirective(SourceLocation _hash, const Token&, llvm::StringRef, bool,
                                      CharSourceRange, const FileEntry* _file, llvm::StringRef,
                                      llvm::StringRef, const Module*, SrcMgr::CharacteristicKind)
{
    if (!_file)
        return;
    FileID from = m_sources.getFileID(_hash);
    if (from == m_sources.getMainFileID()) {
        llvm::StringRef name = _file->getName();
        if (name.endswith(".cpp") || name.endswith(".cc") || name.endswith(".c"))
            m_batched.insert(_file);
        return;
    }
    if (const FileEntry* includer = m_sources.getFileEntryForID(from))
        m_includes[includer].push_back(_file);
}

void IncludeGraph::MacroExpands(const Token& _name, const MacroDefinition& _definition, SourceRange,
                                const MacroArgs*)
{
    const FileEntry* source = fileOf(m_sources.getSpellingLoc(_name.getLocation()));
    const MacroInfo* info = _definition.getMacroInfo();
    // The batched test works during the run because the main file's directive is reported before
    // the source it names is entered.
    if (!source || !info || !batched(source))
        return;
    const FileEntry* definedIn = fileOf(info->getDefinitionLoc());
    if (definedIn && !m_sources.isInSystemHeader(info->getDefinitionLoc()))
        m_macroUses.push_back({source, m_sources.getSpellingLoc(_name.getLocation()), definedIn,
                               _name.getIdentifierInfo()->getName().str()});
}

bool IncludeGraph::batched(const FileEntry* _file) const
{
    return m_batched.count(_file) != 0;
}

const std::set<const FileEntry*>& IncludeGraph::reach(const FileEntry* _source)
{
    auto known = m_reach.find(_source);
    if (known != m_reach.end())
        return known->second;
    // The reference stays valid for callers, since a std::map does not move its values when others
    // are added.
    std::set<const FileEntry*>& files = m_reach[_source];
    std::vector<const FileEntry*> open{_source};
    while (!open.empty()) {
        const FileEntry* file = open.back();
        open.pop_back();
        // The result doubles as the visited set: a file met again is dropped here, so headers that
        // include each other still end the walk.
        if (!files.insert(file).second)
            continue;
        auto includes = m_includes.find(file);
        if (includes != m_includes.end())
            open.insert(open.end(), includes->second.begin(), includes->second.end());
    }
    return files;
}

const FileEntry* IncludeGraph::fileOf(SourceLocation _location) const
{
    if (_location.isInvalid())
        return nullptr;
    return m_sources.getFileEntryForID(m_sources.getFileID(_location));
}
