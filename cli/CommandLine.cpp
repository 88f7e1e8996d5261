// Reading the command line, --check included. Each option is one row of the table below: adding
// one means a field in Options, a row here, a line in Usage, and its combinations in Check.
// Values are echoed in messages escaped, as file names are.
#include "cli/CommandLine.h"

#include "app/convert/Html5Page.h"
#include "app/convert/PageTemplate.h"
#include "app/files/NamedEncoding.h"
#include "app/site/Messages.h"
#include "app/site/TemplateFile.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

namespace scrivlet {

// One string literal joined from its lines, so each line needs its own \n. The limits and
// combinations it describes are enforced by the table's functions and by Check, not from this
// text, so a change there has to be repeated here.
const char* const Usage =
    "Usage: scrivlet-convert [OPTION]... [FILE | -] [-o OUT]\n"
    "       scrivlet-convert [OPTION]... --out-dir DIR FILE...\n"
    "       scrivlet-convert [OPTION]... -r --out-dir DIR SRC...\n"
    "       scrivlet-convert [OPTION]... --site --out-dir DIR SRC...\n"
    "       scrivlet-convert --check [OPTION]... FILE...\n"
    "\n"
    "Converts plain text into a complete HTML page.\n"
    "\n"
    "  FILE             text to convert; none or - reads standard input from where it stands\n"
    "  -o OUT           write the page to OUT instead of standard output\n"
    "  --out-dir DIR    write DIR/<name>.htm for each FILE\n"
    "  -r, --recursive  convert every text file under each folder SRC into the same\n"
    "                   sub-folders of DIR; other files are passed over, symbolic links to\n"
    "                   folders are not followed\n"
    "  --site           as -r, and tie each folder's pages together: in natural name\n"
    "                   order (a2 before a10), each page gets Back, Index and Next links\n"
    "                   before </BODY> between the lines <!-- site navigation --> and\n"
    "                   <!-- end of site navigation -->, and each folder an index page\n"
    "                   (index.htm) listing its pages by their first lines. A page newer\n"
    "                   than its text is kept: only its navigation block is rewritten.\n"
    "                   A file is written only when it changes\n"
    "  --ext-in LIST    extensions of the text files a folder holds, such as txt,md\n"
    "                   (default: txt,asc,ini,log, letters of any case)\n"
    "  --ext htm|html   extension of the pages (default: htm)\n"
    "  -n, --no-clobber leave an existing page alone\n"
    "  -u, --update     remake only the pages that are older than their text\n"
    "  -w, --watch      after the first pass, convert a text again once it is written;\n"
    "                   Ctrl+C or SIGTERM ends it when the page at hand is complete\n"
    "  -j, --jobs N     N conversions at once (default: one per core for a folder or\n"
    "                   several files, else 1)\n"
    "  -v, --verbose    list the files passed over and the pages left alone, and end\n"
    "                   with N converted, M skipped, K failed\n"
    "  --encoding NAME  read the input in NAME (any name iconv knows: windows-1250,\n"
    "                   cp1251, iso-8859-2, koi8-r, ...) instead of by the rule below\n"
    "  --ascii-safe     write every character beyond ASCII as &#N;, so the page is pure\n"
    "                   ASCII and shows the same under any charset\n"
    "  --template html5 write today's page form: doctype, UTF-8, a viewport for phones, a\n"
    "                   small stylesheet with light and dark colours, <h1> and <p>\n"
    "                   (default: the classic page)\n"
    "  --template FILE  write the page of FILE, UTF-8, with {{title}}, {{body}} (the\n"
    "                   lines as <h1> and <p>), {{navigation}} (a site's links) and\n"
    "                   {{charset}} filled in\n"
    "  --lang TAG       the page's language with --template html5, such as de or pt-BR\n"
    "                   (default: en)\n"
    "  --check          write nothing; print FILE:LINE: message for what in each page\n"
    "                   will not come out as meant (an \"&\" or \"<\" left open, tags never\n"
    "                   closed, links to missing files); exit status 1 when there is any.\n"
    "                   Takes -r (no --out-dir), --ext-in, --encoding, --ascii-safe and\n"
    "                   --template\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "Input:\n"
    "  UTF-8 when it is valid UTF-8 with characters beyond ASCII or starts with its\n"
    "  byte-order mark; UTF-16 when it starts with a UTF-16 byte-order mark (FF FE or\n"
    "  FE FF); Windows-1252 otherwise. Text read as Windows-1252 that looks like another\n"
    "  code page is still read so, with a hint on standard error naming the --encoding\n"
    "  to try.\n"
    "  Input holding NUL bytes is not text and is refused.\n"
    "  A pipe, socket or device is read to its end, up to 1 GiB.\n"
    "  A file that another program changes while it is read is refused.\n"
    "Output (the page is Windows-1252; UTF-8 with --template):\n"
    "  An existing OUT is replaced only once the page is whole: after a failure or a\n"
    "  signal such as Ctrl+C, SIGTERM or SIGHUP, OUT stays as it was and no temporary\n"
    "  file is left.\n"
    "  A replaced OUT keeps its permissions, without set-user-ID or set-group-ID.\n"
    "  A symbolic link stays; the file it points to gets the page.\n"
    "  A FIFO, a device or standard output (/dev/stdout) is written to as it is.\n"
    "  --out-dir refuses an input whose page would replace an input or an earlier page.\n"
    "\n"
    "Exit status: 0 on success; 1 when an input was empty, not text or changed, or a file\n"
    "could not be read or written; 2 on a usage error.\n";

namespace {

using ApplyOption = bool (*)(Options&, std::string_view value, std::string& error);

// Apply gets an empty value when TakesValue is false. When it returns false it must have set the
// error, because ParseOptions hands that message on unchanged.
struct OptionRow {
    const char* ShortName; // "" when there is none
    const char* LongName;
    bool TakesValue;
    ApplyOption Apply;
};

// Returns true in every case, so a table row can set its flag and report success in one
// expression.
bool SetTrue(bool Options::*field, Options& options) {
    options.*field = true;
    return true;
}

// The whole value must be a number: "8x" leaves the x unread, "-1" and an empty value do not parse
// as unsigned, and a number too large for the type fails as out of range. Zero is refused because
// Jobs == 0 stands for "no -j given" in JobsFor and CheckCombination.
bool ReadJobs(Options& options, std::string_view value, std::string& error) {
    unsigned n = 0;
    const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (failed != std::errc() || end != value.data() + value.size() || n < 1 || n > 256) {
        error = "--jobs needs a number from 1 to 256, not " + std::string(value);
        return false;
    }
    options.Jobs = n;
    return true;
}

// Each --ext-in replaces the whole list, defaults and earlier uses included. For ".txt,md" the
// first round stores "txt" and the second "md". "txt," fails on its empty last item, and "tar.gz"
// fails on its inner dot. After a failure the list may be half filled, which is why the caller
// must not go on with these options.
bool ReadTextExtensions(Options& options, std::string_view value, std::string& error) {
    options.TextExtensions.clear();
    while (true) {
        const auto comma = value.find(',');
        // Without a comma the length is npos, which takes the rest of the value.
        std::string_view item = value.substr(0, comma);
        if (item.starts_with('.'))
            item.remove_prefix(1);
        if (item.empty() || item.find_first_of("./") != std::string_view::npos) {
            error = "--ext-in needs extensions such as txt,md";
            return false;
        }
        options.TextExtensions.emplace_back(item);
        if (comma == std::string_view::npos)
            return true;
        // A trailing comma leaves the value empty here, and the next round refuses it as an empty
        // item.
        value.remove_prefix(comma + 1);
    }
}

// html5, or the name of a template file, read and checked at once so that a fault is a usage
// error before any page is written.
bool ReadTemplate(Options& options, std::string_view value, std::string& error) {
    // Both fields are set on every call, so the last --template wins whichever kind came before. A
    // file that is itself called html5 can still be given as ./html5.
    options.Page.Html5 = value == "html5";
    options.Page.Template.reset();
    if (options.Page.Html5)
        return true;
    const std::string name(value);
    std::string why;
    auto parsed = ReadTemplateFile(name, false, why);
    if (!parsed) {
        error = "--template " + Shown(name) + ": " + why;
        return false;
    }
    options.Page.Template = std::move(parsed);
    return true;
}

// The lambdas capture nothing, so they convert to the plain function pointer ApplyOption, and
// `auto` parameters take their types from it. Names must be unique, since Find returns the first
// row that matches.
const OptionRow Table[] = {
    {"-h", "--help", false, [](Options& o, auto, auto&) { return SetTrue(&Options::Help, o); }},
    {"", "--version", false, [](Options& o, auto, auto&) { return SetTrue(&Options::Version, o); }},
    {"-o", "", true,
     [](Options& o, std::string_view v, auto&) {
         // HaveOutput is kept apart from the text so that NamesGiven can tell an empty -o from
         // none at all.
         o.Output = v;
         return SetTrue(&Options::HaveOutput, o);
     }},
    {"", "--out-dir", true,
     [](Options& o, std::string_view v, auto&) {
         o.OutDir = v;
         return SetTrue(&Options::HaveOutDir, o);
     }},
    {"-r", "--recursive", false,
     [](Options& o, auto, auto&) { return SetTrue(&Options::Recursive, o); }},
    {"", "--site", false,
     [](Options& o, auto, auto&) {
         // A site is built from folders, so --site turns on -r as well; code that asks for
         // Recursive needs no separate test for Site.
         o.Recursive = true;
         return SetTrue(&Options::Site, o);
     }},
    {"", "--ext-in", true, ReadTextExtensions},
    {"", "--ext", true,
     [](Options& o, std::string_view v, std::string& error) {
         // The comparison is exact: "HTM" and ".htm" are refused.
         if (v != "htm" && v != "html") {
             error = "--ext takes htm or html, not " + Shown(v);
             return false;
         }
         o.PageExtension = v;
         return true;
     }},
    {"-n", "--no-clobber", false,
     [](Options& o, auto, auto&) { return SetTrue(&Options::NoClobber, o); }},
    {"-u", "--update", false, [](Options& o, auto, auto&) { return SetTrue(&Options::Update, o); }},
    {"-w", "--watch", false, [](Options& o, auto, auto&) { return SetTrue(&Options::Watch, o); }},
    {"", "--check", false, [](Options& o, auto, auto&) { return SetTrue(&Options::Check, o); }},
    {"-j", "--jobs", true, ReadJobs},
    {"-v", "--verbose", false,
     [](Options& o, auto, auto&) { return SetTrue(&Options::Verbose, o); }},
    {"", "--ascii-safe", false,
     [](Options& o, auto, auto&) {
         o.Page.AsciiSafe = true;
         return true;
     }},
    {"", "--encoding", true,
     [](Options& o, std::string_view v, std::string& error) {
         o.Page.Encoding = v;
         // Checked while parsing, so an unknown name is a usage error before any input is read.
         if (EncodingKnown(o.Page.Encoding))
             return true;
         error = "unknown encoding " + Shown(o.Page.Encoding) + " (iconv --list names them)";
         return false;
     }},
    {"", "--template", true, ReadTemplate},
    {"", "--lang", true,
     [](Options& o, std::string_view v, std::string& error) {
         if (!IsLanguageTag(v)) {
             error = "--lang needs a language tag such as en or pt-BR, not " + Shown(v);
             return false;
         }
         // Whether --lang fits the template is left to Check, because --template may come later on
         // the command line.
         o.Page.Lang = v;
         return SetTrue(&Options::HaveLang, o);
     }},
};

// Only full names match, so a shortened "--verb" is unknown. The "" of a row without a short or
// long name cannot match by accident: ParseOptions passes names of at least two characters.
const OptionRow* Find(std::string_view name) {
    for (const OptionRow& row : Table) {
        if (name == row.ShortName || name == row.LongName)
            return &row;
    }
    return nullptr;
}

// --check writes nothing, so it takes none of the options about writing.
bool CheckCombination(const Options& o, std::string& error) {
    // Names the first writing option in this fixed order, not in the order typed: "-u -o x" is
    // told about -o. Site needs its own test because the Recursive it sets is allowed with
    // --check.
    const char* writing = o.HaveOutput   ? "-o"
                          : o.HaveOutDir ? "--out-dir"
                          : o.NoClobber  ? "-n"
                          : o.Update     ? "-u"
                          : o.Watch      ? "-w"
                          : o.Jobs != 0  ? "-j"
                          : o.Site       ? "--site"
                                         : nullptr;
    if (writing)
        error = std::string("--check writes no page and takes no ") + writing;
    else if (o.Inputs.empty())
        error = "--check needs at least one FILE";
    else
        return true;
    return false;
}

// An empty name would quietly mean standard output or the working folder.
bool NamesGiven(const Options& o, std::string& error) {
    if (o.HaveOutput && o.Output.empty())
        error = "-o needs a file name, not an empty one";
    else if (o.HaveOutDir && o.OutDir.empty())
        error = "--out-dir needs a folder name, not an empty one";
    else
        return true;
    return false;
}

// The combinations that make no sense, once every option is read.
bool Check(const Options& o, std::string& error) {
    // No input at all means standard input, just as "-" does, even when "-" stands among other
    // files.
    const bool readsStandardInput =
        o.Inputs.empty() || std::find(o.Inputs.begin(), o.Inputs.end(), "-") != o.Inputs.end();
    // This comes before the general rules, which would demand --out-dir for -r or for several
    // files, while --check takes both without it.
    if (o.Check)
        return CheckCombination(o, error);
    if (!NamesGiven(o, error))
        return false;
    // The first that applies is the one told.
    const struct {
        // All conditions are worked out at once, and the order of the rows decides the message.
        // --site also sets Recursive, so its row has to stand before the one for -r: "--site src"
        // is then told "--site needs --out-dir" rather than something about an -r nobody typed.
        bool Applies;
        const char* Error;
    } rules[] = {
        {o.HaveOutput && o.HaveOutDir, "-o and --out-dir cannot be used together"},
        {o.NoClobber && o.Update, "-n and -u cannot be used together"},
        {o.Site && !o.HaveOutDir, "--site needs --out-dir"},
        {o.Recursive && !o.HaveOutDir, "-r needs --out-dir"},
        {o.HaveOutDir && o.Inputs.empty(),
         o.Recursive ? "-r needs at least one folder" : "--out-dir needs at least one FILE"},
        {!o.HaveOutDir && o.Inputs.size() > 1, "several files need --out-dir"},
        {o.Watch && readsStandardInput, "--watch cannot watch standard input"},
        {o.Watch && !o.HaveOutput && !o.HaveOutDir, "--watch needs -o or --out-dir"},
        {o.HaveLang && !o.Page.Html5, "--lang needs --template html5"},
    };
    for (const auto& rule : rules) {
        if (rule.Applies) {
            error = rule.Error;
            return false;
        }
    }
    return true;
}

} // namespace

// Options are applied from left to right, so a later value replaces an earlier one, and
// combinations are checked only at the end, so their order does not matter to Check. On false,
// `error` holds the message and `options` may be partly filled.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Everything after "--" is an input, so a file named "-v" can be given. A "-" there still
        // counts as standard input in Check.
        if (arg == "--") {
            for (++i; i < argc; ++i)
                options.Inputs.emplace_back(argv[i]);
            break;
        }
        // A lone "-" is an input, not an option. The size test comes first, so arg[0] is not read
        // from an empty argument.
        if (arg.size() < 2 || arg[0] != '-') {
            options.Inputs.emplace_back(arg);
            continue;
        }
        // --name=value, and -jN for a short option with its value attached.
        std::string_view name = arg, attached;
        // Kept apart from `attached`, because "--ext=" attaches an empty value: that value is then
        // refused, and the next argument is not taken in its place.
        bool hasAttached = false;
        // The split is at the first '=', so "--out-dir=a=b" gives the folder "a=b".
        if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
            name = arg.substr(0, arg.find('='));
            attached = arg.substr(arg.find('=') + 1);
            hasAttached = true;
        } else if (!arg.starts_with("--") && arg.size() > 2) {
            // "-j8" becomes "-j" with the value "8". Short flags cannot be joined: "-rv" reads as
            // -r with the value "v", which the test below refuses. "-j=8" passes "=8" on, which
            // ReadJobs refuses.
            name = arg.substr(0, 2);
            attached = arg.substr(2);
            hasAttached = true;
        }
        const OptionRow* row = Find(name);
        // A flag with a value attached, such as "--check=yes", is reported as unknown too, with
        // the argument shown in full.
        if (!row || (hasAttached && !row->TakesValue)) {
            error = "unknown option " + Shown(arg);
            return false;
        }
        std::string_view value = attached;
        if (row->TakesValue && !hasAttached) {
            if (i + 1 >= argc) {
                error = Shown(arg) + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "-o -v" names the output "-v".
            // Advancing i keeps it from being read again as an option.
            value = argv[++i];
        }
        if (!row->Apply(options, value, error))
            return false;
        // Stops at once and skips Check, so --help works beside combinations that would be
        // refused, and later arguments are not looked at. A fault before it still wins: "--bogus
        // --help" is an error, "--help --bogus" is not.
        if (options.Help || options.Version)
            return true;
    }
    return Check(options, error);
}

} // namespace scrivlet
