// The Files contract (support/files_contract.h) on the fake the unit tests stand on.
#include "support/fake_platform.h"
#include "support/files_contract.h"

namespace {

// Supplies the hooks the typed FilesContract suite calls, all backed by one FakeFiles. The folder
// name holds a UTF-8 accented letter, so the contract runs against a path outside ASCII.
struct FakeWorld {
    FakeWorld() { fake.folder = "C:\\Users\\Jos\xc3\xa9\\TAV"; }
    platform::Files& files() { return fake; }
    std::string path(const std::string& name) { return fake.folder + "\\" + name; }
    std::string missingFolderPath(const std::string& name) { return fake.folder + "\\missing\\" + name; }
    void makeReadOnly(const std::string& path) { fake.readOnly.insert(path); }
    // Records the link in the fake's map and reports success every time, since nothing in the fake
    // refuses it.
    bool makeLink(const std::string& link, const std::string& target) {
        fake.links[link] = target;
        return true;
    }
    bool isLink(const std::string& path) { return fake.links.count(path) > 0; }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        const std::string inside = fake.folder + "\\";
        auto add = [&](const std::string& path) {
            if (path.compare(0, inside.size(), inside) == 0 && path.find('\\', inside.size()) == std::string::npos) {
                names.push_back(path.substr(inside.size()));
            }
        };
        // Files and links both count as entries; sorting and then removing adjacent duplicates
        // lists a path that is both only once.
        for (const auto& [path, bytes] : fake.files) add(path);
        for (const auto& [link, target] : fake.links) add(link);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    uint32_t endedProcessId() { return 4242; }  // not among the fake's running writers
    fakes::FakeFiles fake;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, FilesContract, FakeWorld);
