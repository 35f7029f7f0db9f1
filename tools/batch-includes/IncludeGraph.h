#pragma once
// Which file includes which, as the preprocessor meets the directives, and the
// macros each batched source expands. A directive counts even where an include
// guard skipped its file: in a batch a source's #include of a header an earlier
// source brought in reads nothing, but alone it would.

#include "clang/Basic/SourceManager.h"
#include "clang/Lex/PPCallbacks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class IncludeGraph : public clang::PPCallbacks
{
public:
    struct MacroUse
    {
        const clang::FileEntry* source;
        clang::SourceLocation where;
        const clang::FileEntry* definedIn;
        std::string name;
    };

    explicit IncludeGraph(const clang::SourceManager& _sources);

    void InclusionDirective(clang::SourceLocation _hash, const clang::Token& _includeToken,
                            llvm::StringRef _name, bool _angled, clang::CharSourceRange _nameRange,
                            const clang::FileEntry* _file, llvm::StringRef _searchPath,
                            llvm::StringRef _relativePath, const clang::Module* _imported,
                            clang::SrcMgr::CharacteristicKind _kind) override;
    void MacroExpands(const clang::Token& _name, const clang::MacroDefinition& _definition,
                      clang::SourceRange _range, const clang::MacroArgs* _args) override;

    // A source the batch file includes (a batch file includes nothing else);
    // compiled alone, the main file includes only headers and nothing is batched.
    bool batched(const clang::FileEntry* _file) const;
    // The files a source reads when compiled alone: itself and every file its
    // directives reach.
    const std::set<const clang::FileEntry*>& reach(const clang::FileEntry* _source);
    // The file a location of written code lies in, null for compiler-made text.
    const clang::FileEntry* fileOf(clang::SourceLocation _location) const;
    const std::vector<MacroUse>& macroUses() const { return m_macroUses; }

private:
    const clang::SourceManager& m_sources;
    std::map<const clang::FileEntry*, std::vector<const clang::FileEntry*>> m_includes;
    std::set<const clang::FileEntry*> m_batched;
    std::map<const clang::FileEntry*, std::set<const clang::FileEntry*>> m_reach;
    std::vector<MacroUse> m_macroUses;
};
