#pragma once
// Gives the test program a system behaviour that Wine lacks: for as long as the object lives, the
// program's calls of one imported system function go to a stand-in instead.

namespace harness {

class ImportPatch {
public:
    // Replaces the import of the function named so (from whichever library) in the test program.
    ImportPatch(const char* functionName, void* replacement);
    ~ImportPatch();

    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool Applied() const { return slot_ != nullptr; }
    // The system's own function, for a stand-in that passes calls on.
    void* Original() const { return original_; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

}  // namespace harness
