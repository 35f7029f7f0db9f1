// A clang plugin for the batched (unity) build: each source of a batch must
// compile alone, so every name it uses must be declared in a file its own
// #include directives reach, never only in one an earlier source of its batch
// brought in. Run while the batch compiles, it costs a walk of the sources'
// own code instead of a compile of each source alone. A use is reported as an
// error at the use, naming the file that declares the name.
//   clang++ -fplugin=batch-include-check.so ...

#include "IncludeGraph.h"

#include "clang/AST/ASTConsumer.h"
#include "clang/AST/RecursiveASTVisitor.h"
#include "clang/Frontend/CompilerInstance.h"
#include "clang/Frontend/FrontendPluginRegistry.h"
#include "clang/Lex/Preprocessor.h"

#include <memory>
#include <set>
#include <utility>

using namespace clang;

namespace {

class BatchIncludeCheck : public ASTConsumer, public RecursiveASTVisitor<BatchIncludeCheck>
{
public:
    BatchIncludeCheck(CompilerInstance& _compiler, IncludeGraph& _graph)
        : m_sources(_compiler.getSourceManager()), m_diagnostics(_compiler.getDiagnostics()),
          m_graph(_graph)
    {
        m_undeclared = m_diagnostics.getCustomDiagID(
            DiagnosticsEngine::Error,
            "'%0' is declared in %1, which this file does not include: the file compiles only "
            "after the files before it in its batch");
        m_incomplete = m_diagnostics.getCustomDiagID(
            DiagnosticsEngine::Error,
            "'%0' is defined in %1, which this file does not include, and used as a whole class: "
            "the file compiles only after the files before it in its batch");
        m_undefined = m_diagnostics.getCustomDiagID(
            DiagnosticsEngine::Error,
            "macro '%0' is defined in %1, which this file does not include: the file compiles "
            "only after the files before it in its batch");
    }

    void HandleTranslationUnit(ASTContext& _context) override
    {
        if (m_diagnostics.hasErrorOccurred())
            return;
        // Only the batched sources' own code: each header is compiled alone
        // already.
        for (Decl* decl : _context.getTranslationUnitDecl()->decls()) {
            const FileEntry* file = m_graph.fileOf(m_sources.getExpansionLoc(decl->getLocation()));
            if (file && m_graph.batched(file))
                TraverseDecl(decl);
        }
        // The system's macros are redefined from header to header alike (NULL,
        // EOF): only the project's are checked.
        for (const IncludeGraph::MacroUse& use : m_graph.macroUses()) {
            if (m_graph.reach(use.source).count(use.definedIn))
                continue;
            if (m_reported.insert({use.source, use.definedIn}).second)
                m_diagnostics.Report(use.where, m_undefined) << use.name << use.definedIn->getName();
        }
    }

    bool VisitDeclRefExpr(DeclRefExpr* _use)
    {
        check(_use->getLocation(), _use->getDecl());
        return true;
    }
    bool VisitMemberExpr(MemberExpr* _use)
    {
        check(_use->getMemberLoc(), _use->getMemberDecl());
        QualType object = _use->getBase()->getType();
        checkComplete(_use->getMemberLoc(), _use->isArrow() ? object->getPointeeType() : object);
        return true;
    }
    // A class only declared where the source can see it has no bases to
    // convert to or from, whether the cast is written or not.
    bool VisitCastExpr(CastExpr* _use)
    {
        switch (_use->getCastKind()) {
        case CK_DerivedToBase:
        case CK_UncheckedDerivedToBase:
            checkComplete(_use->getExprLoc(), pointee(_use->getSubExpr()->getType()));
            break;
        case CK_BaseToDerived:
            checkComplete(_use->getExprLoc(), pointee(_use->getType()));
            break;
        default:
            break;
        }
        return true;
    }
    // Nor a size or an alignment.
    bool VisitUnaryExprOrTypeTraitExpr(UnaryExprOrTypeTraitExpr* _use)
    {
        const UnaryExprOrTypeTrait kind = _use->getKind();
        if (kind == UETT_SizeOf || kind == UETT_AlignOf || kind == UETT_PreferredAlignOf)
            checkComplete(_use->getOperatorLoc(), _use->getTypeOfArgument());
        return true;
    }
    // A function's body holds its parameters and its result by value.
    bool VisitFunctionDecl(FunctionDecl* _function)
    {
        if (!_function->doesThisDeclarationHaveABody())
            return true;
        for (const ParmVarDecl* parameter : _function->parameters())
            checkComplete(parameter->getTypeSpecStartLoc(), parameter->getType());
        checkComplete(_function->getReturnTypeSourceRange().getBegin(), _function->getReturnType());
        return true;
    }
    bool VisitCXXConstructExpr(CXXConstructExpr* _use)
    {
        check(_use->getLocation(), _use->getConstructor());
        return true;
    }
    bool VisitTagTypeLoc(TagTypeLoc _use)
    {
        check(_use.getNameLoc(), _use.getDecl());
        return true;
    }
    // An alias that another header of the batch declares alike reads the same
    // alone: what the alias names must be declared within reach.
    bool VisitTypedefTypeLoc(TypedefTypeLoc _use)
    {
        TypedefNameDecl* alias = _use.getTypedefNameDecl();
        const FileEntry* source = userOf(_use.getNameLoc());
        if (!source || declaredWithin(alias, m_graph.reach(source)))
            return true;
        QualType named = alias->getUnderlyingType();
        if (const TagDecl* tag = named->getAsTagDecl())
            check(_use.getNameLoc(), tag);
        else if (const auto* instance = named->getAs<TemplateSpecializationType>())
            check(_use.getNameLoc(), instance->getTemplateName().getAsTemplateDecl());
        else
            check(_use.getNameLoc(), alias);
        return true;
    }
    // A qualifier names a scope; what is used in it is checked on its own. A
    // class of an earlier source can stand for a namespace of the same name
    // in a batch and still reach the same member.
    bool TraverseNestedNameSpecifierLoc(NestedNameSpecifierLoc) { return true; }
    bool VisitTemplateSpecializationTypeLoc(TemplateSpecializationTypeLoc _use)
    {
        check(_use.getTemplateNameLoc(), _use.getTypePtr()->getTemplateName().getAsTemplateDecl());
        return true;
    }

private:
    // The batched source that wrote the code at a location, null for any other
    // file: what a header's macro wrote into the source is the header's.
    const FileEntry* userOf(SourceLocation _at) const
    {
        const FileEntry* source = m_graph.fileOf(m_sources.getSpellingLoc(_at));
        return source && m_graph.batched(source) ? source : nullptr;
    }

    void check(SourceLocation _at, const Decl* _used)
    {
        const FileEntry* source = userOf(_at);
        if (!_used || !source || declaredWithin(_used, m_graph.reach(source)))
            return;
        report(_at, source, _used, m_undeclared);
    }

    static QualType pointee(QualType _type)
    {
        return _type->isPointerType() ? _type->getPointeeType() : _type.getNonReferenceType();
    }

    // What holds the type whole: an array's elements too.
    void checkComplete(SourceLocation _at, QualType _type)
    {
        if (!_type.isNull() && _type->isArrayType())
            _type = QualType(_type->getBaseElementTypeUnsafe(), 0);
        const CXXRecordDecl* record = _type.isNull() ? nullptr : _type->getAsCXXRecordDecl();
        const FileEntry* source = userOf(_at);
        if (!record || !source)
            return;
        if (const CXXRecordDecl* pattern = record->getTemplateInstantiationPattern())
            record = pattern;
        const CXXRecordDecl* definition = record->getDefinition();
        if (!definition)
            return;
        const FileEntry* file = m_graph.fileOf(m_sources.getExpansionLoc(definition->getLocation()));
        if (!file || m_graph.reach(source).count(file))
            return;
        report(_at, source, definition, m_incomplete);
    }

    void report(SourceLocation _at, const FileEntry* _source, const Decl* _used, unsigned _kind)
    {
        const auto* named = dyn_cast<NamedDecl>(_used);
        std::string name = named ? named->getQualifiedNameAsString() : "a declaration";
        const FileEntry* header = m_graph.fileOf(m_sources.getExpansionLoc(_used->getLocation()));
        // One report for each header a source misses.
        if (m_reported.insert({_source, header}).second)
            m_diagnostics.Report(m_sources.getSpellingLoc(_at), _kind) << name << header->getName();
    }

    // Any declaration of the name will do; a template's instances are declared
    // where the template is.
    bool declaredWithin(const Decl* _used, const std::set<const FileEntry*>& _reach)
    {
        if (isa<NamespaceDecl>(_used) || isa<TranslationUnitDecl>(_used))
            return true;
        // The C library's names are declared in several of its headers, each
        // under a guard that lets only the first one met declare it; which one
        // did in a batch says nothing of a source alone.
        if (_used->getDeclContext()->getRedeclContext()->isTranslationUnit() &&
            m_sources.isInSystemHeader(m_sources.getExpansionLoc(_used->getLocation())))
            return true;
        for (const Decl* declaration : _used->redecls()) {
            const FileEntry* file = m_graph.fileOf(m_sources.getExpansionLoc(declaration->getLocation()));
            // The compiler's own declarations (builtins) are everywhere.
            if (!file || _reach.count(file))
                return true;
        }
        if (const auto* function = dyn_cast<FunctionDecl>(_used)) {
            if (const FunctionTemplateDecl* primary = function->getPrimaryTemplate())
                return declaredWithin(primary, _reach);
            const FunctionDecl* pattern = function->getTemplateInstantiationPattern();
            if (pattern && pattern != function)
                return declaredWithin(pattern, _reach);
        }
        if (const auto* instance = dyn_cast<ClassTemplateSpecializationDecl>(_used))
            return declaredWithin(instance->getSpecializedTemplate(), _reach);
        if (const auto* record = dyn_cast<CXXRecordDecl>(_used)) {
            const CXXRecordDecl* pattern = record->getTemplateInstantiationPattern();
            if (pattern && pattern != record)
                return declaredWithin(pattern, _reach);
        }
        if (const auto* variable = dyn_cast<VarDecl>(_used)) {
            const VarDecl* pattern = variable->getTemplateInstantiationPattern();
            if (pattern && pattern != variable)
                return declaredWithin(pattern, _reach);
        }
        return false;
    }

    const SourceManager& m_sources;
    DiagnosticsEngine& m_diagnostics;
    IncludeGraph& m_graph;
    unsigned m_undeclared = 0;
    unsigned m_undefined = 0;
    unsigned m_incomplete = 0;
    std::set<std::pair<const FileEntry*, const FileEntry*>> m_reported;
};

class BatchIncludeCheckAction : public PluginASTAction
{
protected:
    std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance& _compiler, llvm::StringRef) override
    {
        auto graph = std::make_unique<IncludeGraph>(_compiler.getSourceManager());
        IncludeGraph& kept = *graph;
        _compiler.getPreprocessor().addPPCallbacks(std::move(graph));
        return std::make_unique<BatchIncludeCheck>(_compiler, kept);
    }
    bool ParseArgs(const CompilerInstance&, const std::vector<std::string>&) override { return true; }
    ActionType getActionType() override { return AddBeforeMainAction; }
};

}  // namespace

static FrontendPluginRegistry::Add<BatchIncludeCheckAction>
    registration("batch-include-check", "each batched source uses only names its own includes declare");
