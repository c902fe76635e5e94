// kestrel-clap-host: a CLAP host of the project's own, without JUCE, for the host tests. It loads a
// .clap file, describes the plug-in, runs a WAV file through it with parameter changes and
// modulation at given samples, loads and saves states through streams that give and take a few
// bytes at a time, loads and unloads it many times, and shows its editor under X11. The main
// thread makes every main-thread call and serves the plug-in's callbacks, timers and file
// descriptors; a second thread processes. What the plug-in does wrong on the way is reported as a
// failed check.
//
//   kestrel-clap-host PLUGIN.clap [--id ID] --describe
//   kestrel-clap-host PLUGIN.clap [--id ID] IN.wav OUT.wav [--block N] [--tail SECONDS] [--in-place]
//       [--set NAME=VALUE]... [--at SAMPLE NAME=VALUE]... [--mod SAMPLE NAME=AMOUNT]...
//       [--load-state FILE]... [--load-bad-state FILE]... [--chunk BYTES] [--save-state FILE]
//       [--print-values] [--print-in-events] [--print-out-events] [--offline]
//   kestrel-clap-host PLUGIN.clap [--id ID] [--set NAME=VALUE]... [--load-state FILE]... [--save-state FILE] [--print-values]
//   kestrel-clap-host PLUGIN.clap [--id ID] --loads N
//   kestrel-clap-host PLUGIN.clap [--id ID] --gui SECONDS
//   kestrel-clap-host --make-impulses OUT.wav RATE CHANNELS LENGTH SAMPLE...
//   kestrel-clap-host --find-onsets IN.wav LEVEL
//   kestrel-clap-host --compare EXPECTED.wav ACTUAL.wav [FROM [TO]]
//
// NAME is a parameter's name as params.get_info gives it, or #ID; values are the parameter's own
// (plain) values. --set changes are the settings the plug-in starts with: they go in through
// params.flush while it is inactive, after any states, as a host sets up a project before it plays
// (a change in the first block is one the plug-in may ramp to). --at and --mod changes go in the
// block that holds their sample, at their place in it. Each command prints what it found a line
// each, its fields separated by tabs, and exits with 1 when a check fails and 2 when the command
// line is wrong.

#include "clap/Editor.h"
#include "clap/Processing.h"
#include "clap/Streams.h"

#include <clap/ext/latency.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ClapTestHost;

namespace
{
    // Takes text only when strtod uses it up to the terminator, so "0.5dB" is refused for what is
    // left over and "dB" because nothing was converted. The finite test turns away "inf", "nan"
    // and numbers too large for a double, such as "1e999". Callers can therefore compare and clamp
    // the result without thinking of NaN.
    double numberFrom (const std::string& text, const std::string& what)
    {
        char* end = nullptr;
        const auto value = std::strtod (text.c_str(), &end);

        if (text.empty() || *end != 0 || ! std::isfinite (value))
            throw UsageError (what + ": '" + text + "' is not a number");

        return value;
    }

    // Reads an unsigned decimal count between least and most, both included. The digit test
    // refuses signs, spaces, fractions and exponents that strtod would take.
    int64_t countFrom (const std::string& text, const std::string& what, int64_t least, int64_t most)
    {
        // Twelve digits at most, so the largest text that gets through is 999999999999. That fits
        // an int64_t easily, and std::stoll below can neither overflow nor meet text it cannot
        // convert. Leading zeros count towards the twelve.
        if (text.empty() || text.find_first_not_of ("0123456789") != std::string::npos || text.size() > 12)
            throw UsageError (what + ": '" + text + "' is not a whole number");

        const auto value = std::stoll (text);

        if (value < least || value > most)
            throw UsageError (what + " must be from " + std::to_string (least) + " to " + std::to_string (most));

        return value;
    }

    // Reads through stream buffer iterators, which hand over each byte as it is, with no
    // whitespace skipped. An empty file gives an empty vector; only a file that does not open is
    // an error.
    std::vector<uint8_t> readBytes (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);

        if (! file)
            throw Fatal ("cannot read " + path);

        return { std::istreambuf_iterator<char> (file), {} };
    }

    void writeBytes (const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        file.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());

        // The stream buffers what it is given, so a full disk may only show when the buffer is
        // flushed. An open or a write that failed has already set the stream's fail state, so this
        // one test covers all three.
        if (! file.flush())
            throw Fatal ("cannot write " + path);
    }

    // Nine significant digits are enough to tell any two different floats apart, so printed
    // samples can be compared as text: 0.5 prints as "0.5", the float nearest 0.1 as
    // "0.100000001".
    std::string numberText (double value)
    {
        char text[40];
        std::snprintf (text, sizeof text, "%.9g", value);
        return text;
    }

    //==============================================================================
    /** A change to a parameter that the command line asks for. */
    struct Change
    {
        // Counted from the start of the whole output, not of a block; 0 for a --set.
        int64_t sample;
        std::string name;
        // The parameter's plain value, or with modulation set, an amount to offset it by.
        double value;
        bool modulation;
        bool initial;   // a --set, flushed before the plug-in is activated
    };

    struct StateLoad
    {
        std::string file;
        bool damaged;   // state.load must refuse it, and leave what was there before
    };

    // What the command line asks for. The defaults also mean "not asked": loads stays 0 because
    // --loads takes at least 1, and an empty input means no audio is to be processed. The
    // optionals tell an absent option from one given as zero, which matters for --tail 0 and --gui
    // 0.
    struct Options
    {
        std::string plugin;
        std::optional<std::string> id;
        bool describe = false;
        int64_t loads = 0;
        std::optional<double> guiSeconds;

        std::string input, output;
        uint32_t block = 512;
        // Without a value, render asks the plug-in for its tail; --tail 0 gives none, whatever the
        // plug-in says.
        std::optional<double> tailSeconds;
        bool inPlace = false;
        std::vector<Change> changes;
        std::vector<StateLoad> stateLoads;
        // The most bytes a state stream gives or takes in one call. At 7, a 4- or 8-byte field
        // soon falls across two calls, so a plug-in that does not loop over its reads and writes
        // shows it.
        uint64_t chunk = 7;
        std::optional<std::string> saveState;
        bool printValues = false, printInEvents = false, printOutEvents = false, offline = false;
    };

    // Walks the arguments once, then checks what they add up to. Options and files may come in any
    // order; changes and states keep the order they were given in, which schedule and loadStates
    // rely on. Whatever is wrong here throws UsageError before any plug-in is loaded.
    Options parse (const std::vector<std::string>& args)
    {
        Options o;
        std::vector<std::string> files;

        for (size_t i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // Takes the argument after the option and moves the loop's own index past it, so the
            // loop does not see it again. It takes whatever comes next, even text that starts with
            // dashes. arg is bound to the option's element and not to the index, so messages still
            // name the option afterwards.
            const auto value = [&]
            {
                if (i + 1 >= args.size())
                    throw UsageError (arg + " needs a value");

                return args[++i];
            };
            const auto change = [&] (int64_t sample, bool modulation, bool initial)
            {
                const auto text = value();
                // Splits at the last equals sign, so a parameter's name may hold one itself:
                // "A=B=0.5" sets "A=B" to 0.5. A sign in the first place would leave no name and
                // is refused.
                const auto equals = text.rfind ('=');

                if (equals == std::string::npos || equals == 0)
                    throw UsageError (arg + " needs NAME=VALUE, not '" + text + "'");

                o.changes.push_back (
                    { sample, text.substr (0, equals), numberFrom (text.substr (equals + 1), arg + " " + text), modulation, initial });
            };

            // For --at and --mod the sample is read as an argument of change, before its body
            // reads NAME=VALUE, which gives the order on the command line: --at 700 Mix=0.5. Times
            // out of range for --tail and --gui are clamped to 0 to 3600 seconds instead of
            // refused. An argument with a single leading dash counts as a file.
            if (arg == "--id")
                o.id = value();
            else if (arg == "--describe")
                o.describe = true;
            else if (arg == "--loads")
                o.loads = countFrom (value(), arg, 1, 100000);
            else if (arg == "--gui")
                o.guiSeconds = std::clamp (numberFrom (value(), arg), 0.0, 3600.0);
            else if (arg == "--block")
                o.block = (uint32_t) countFrom (value(), arg, 1, 1 << 20);
            else if (arg == "--tail")
                o.tailSeconds = std::clamp (numberFrom (value(), arg), 0.0, 3600.0);
            else if (arg == "--in-place")
                o.inPlace = true;
            else if (arg == "--set")
                change (0, false, true);
            else if (arg == "--at" || arg == "--mod")
                change (countFrom (value(), arg, 0, int64_t { 1 } << 40), arg == "--mod", false);
            else if (arg == "--load-state" || arg == "--load-bad-state")
                o.stateLoads.push_back ({ value(), arg == "--load-bad-state" });
            else if (arg == "--chunk")
                o.chunk = (uint64_t) countFrom (value(), arg, 1, int64_t { 1 } << 30);
            else if (arg == "--save-state")
                o.saveState = value();
            else if (arg == "--print-values")
                o.printValues = true;
            else if (arg == "--print-in-events")
                o.printInEvents = true;
            else if (arg == "--print-out-events")
                o.printOutEvents = true;
            else if (arg == "--offline")
                o.offline = true;
            else if (arg.rfind ("--", 0) == 0)
                throw UsageError ("unknown option " + arg);
            else
                files.push_back (arg);
        }

        if (files.empty())
            throw UsageError ("needs the plug-in's .clap file");

        o.plugin = files[0];

        // Three files are the plug-in, the input and the output; one is the plug-in alone. Two
        // would leave the output without a name.
        if (files.size() == 3)
        {
            o.input = files[1];
            o.output = files[2];
        }
        else if (files.size() != 1)
        {
            throw UsageError ("needs the plug-in, then an input and an output WAV file, or neither");
        }

        // Counts the modes asked for. None at all is allowed: the run then only loads states,
        // sets, prints or saves. Since two or more are refused, the order in which main tests for
        // them makes no difference.
        const auto modes = (o.describe ? 1 : 0) + (o.loads > 0 ? 1 : 0) + (o.guiSeconds.has_value() ? 1 : 0) + (o.input.empty() ? 0 : 1);
        if (modes > 1)
            throw UsageError ("--describe, --loads, --gui and audio files go one at a time");

        // A --set needs no audio because it goes in through a flush, but a timed change is only
        // delivered inside a block.
        const auto timed = std::any_of (o.changes.begin(), o.changes.end(), [] (const Change& c) { return ! c.initial; });
        if (o.input.empty() && timed)
            throw UsageError ("--at and --mod need audio files to land in");

        return o;
    }

    //==============================================================================
    const char* flagNames (const Parameter& p, std::string& out)
    {
        // Joins the names of the flags that are set, in this table's order, such as
        // "stepped,automatable". The result points into out, or at a literal "-" when no flag is
        // set, so it holds only until out is next changed or destroyed.
        const std::pair<clap_param_info_flags, const char*> names[] {
            { CLAP_PARAM_IS_STEPPED, "stepped" },
            { CLAP_PARAM_IS_PERIODIC, "periodic" },
            { CLAP_PARAM_IS_HIDDEN, "hidden" },
            { CLAP_PARAM_IS_READONLY, "readonly" },
            { CLAP_PARAM_IS_BYPASS, "bypass" },
            { CLAP_PARAM_IS_AUTOMATABLE, "automatable" },
            { CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID, "automatable-per-note-id" },
            { CLAP_PARAM_IS_AUTOMATABLE_PER_KEY, "automatable-per-key" },
            { CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL, "automatable-per-channel" },
            { CLAP_PARAM_IS_AUTOMATABLE_PER_PORT, "automatable-per-port" },
            { CLAP_PARAM_IS_MODULATABLE, "modulatable" },
            { CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID, "modulatable-per-note-id" },
            { CLAP_PARAM_IS_MODULATABLE_PER_KEY, "modulatable-per-key" },
            { CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL, "modulatable-per-channel" },
            { CLAP_PARAM_IS_MODULATABLE_PER_PORT, "modulatable-per-port" },
            { CLAP_PARAM_REQUIRES_PROCESS, "requires-process" },
        };

        out.clear();
        for (const auto& [flag, name] : names)
            if (p.has (flag))
                out += (out.empty() ? "" : ",") + std::string (name);

        return out.empty() ? "-" : out.c_str();
    }

    // Asks the plug-in for its own wording of a value. It uses the params extension without a null
    // test, so it may only be called for an instance that has one. A failure comes back as text in
    // brackets, so the caller's line keeps its number of fields.
    std::string valueText (const Instance& instance, const Parameter& p, double value)
    {
        const auto* params = instance.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
        char text[256] {};

        if (! params->value_to_text (instance.get(), p.info.id, value, text, sizeof text))
            return "(no text)";

        // The buffer becomes a std::string below, which reads up to a terminator. If the plug-in
        // filled all 256 bytes without one, that read would run past the array. A plug-in that
        // reports success but writes nothing leaves the zeroed buffer, and so an empty text.
        if (std::memchr (text, 0, sizeof text) == nullptr)
            return "(text without an end)";

        return text;
    }

    /** What the library does with ids it cannot know, which a host may send it from an old
        project or a typing mistake: refused, or not. */
    void probeUnknownIds (const Library& library, const Host& host, const Instance& instance)
    {
        const auto& factory = library.factory();
        const auto* stranger = factory.create_plugin (&factory, host.get(), "org.kestrel-audio.no-such-plug-in");

        // An instance the library did make is destroyed at once, so that none is left when the
        // library is unloaded. The answers are printed and not checked here, so "created" or
        // "given" does not fail the run by itself.
        if (stranger != nullptr)
            stranger->destroy (stranger);

        std::printf ("probe\tunknown-plugin-id\t%s\n", stranger != nullptr ? "created" : "refused");
        std::printf ("probe\tunknown-factory-id\t%s\n",
                     library.entryPoint().get_factory ("org.kestrel-audio.no-such-factory") != nullptr ? "given" : "refused");
        std::printf ("probe\tunknown-extension-id\t%s\n",
                     instance->get_extension (instance.get(), "org.kestrel-audio.no-such-extension") != nullptr ? "given" : "refused");
    }

    /** The descriptor, the ports, the parameters and the extensions, a line each. */
    void describe (const clap_plugin_descriptor_t& d, const Instance& instance, Checks& checks)
    {
        // Text fields of the descriptor may be null, and printf must not get a null pointer for
        // %s. A missing field prints as empty, with its label still there.
        const auto field = [] (const char* text) { return text != nullptr ? text : ""; };

        // A failed expectation is recorded in checks and the description goes on, so one run shows
        // everything; runFile turns the record into the exit code at the end.
        checks.expect (clap_version_is_compatible (d.clap_version), "the descriptor's CLAP version is not 1 or later");
        checks.expect (d.id != nullptr && d.id[0] != 0 && d.name != nullptr && d.name[0] != 0, "the descriptor lacks an id or a name");

        std::printf ("clap-version\t%u.%u.%u\n", d.clap_version.major, d.clap_version.minor, d.clap_version.revision);
        std::printf ("id\t%s\nname\t%s\nvendor\t%s\nversion\t%s\nurl\t%s\ndescription\t%s\n", field (d.id), field (d.name),
                     field (d.vendor), field (d.version), field (d.url), field (d.description));

        // The feature list ends with a null pointer, and the list itself may be null too.
        for (auto** feature = d.features; feature != nullptr && *feature != nullptr; ++feature)
            std::printf ("feature\t%s\n", *feature);

        for (const auto input : { true, false })
        {
            const auto ports = instance.audioPorts (input);
            std::printf ("audio-ports\t%s\t%zu\n", input ? "in" : "out", ports.size());

            for (size_t i = 0; i < ports.size(); ++i)
            {
                const auto& info = ports[i].info;
                // The text made for the in-place pair is a temporary. It lives until the whole
                // printf call is over, so passing its c_str is sound here, while keeping the
                // pointer for a later statement would not be.
                std::printf ("audio-port\t%s\t%zu\tid %u\t%s\tchannels %u\ttype %s\t%s\tin-place-pair %s\n", input ? "in" : "out", i,
                             info.id, info.name, info.channel_count,
                             info.port_type != nullptr && info.port_type[0] != 0 ? info.port_type : "-",
                             (info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0 ? "main" : "not-main",
                             info.in_place_pair == CLAP_INVALID_ID ? "none" : std::to_string (info.in_place_pair).c_str());
            }
        }

        if (const auto* notes = instance.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS))
            std::printf ("note-ports\tin %u\tout %u\n", notes->count (instance.get(), true), notes->count (instance.get(), false));
        else
            std::printf ("note-ports\tnone\n");

        // One buffer serves all parameters: flagNames clears it on each call, and the line is
        // printed before the next call changes it.
        std::string flags;
        for (const auto& p : instance.parameters())
        {
            const auto& info = p.info;
            std::printf ("param\t%u\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", info.id, info.name, numberText (info.min_value).c_str(),
                         numberText (info.max_value).c_str(), numberText (info.default_value).c_str(), flagNames (p, flags),
                         info.module[0] != 0 ? info.module : "-", valueText (instance, p, info.default_value).c_str());
        }

        if (const auto* latency = instance.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY))
            std::printf ("latency\t%u\n", latency->get (instance.get()));
        else
            std::printf ("latency\tnone\n");

        if (const auto* tail = instance.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL))
            std::printf ("tail\t%u\n", tail->get (instance.get()));
        else
            std::printf ("tail\tnone\n");

        // Asks for each extension by id and prints "no" for the absent ones too, so the list has
        // the same lines for every plug-in.
        for (const auto* id : { CLAP_EXT_AUDIO_PORTS, CLAP_EXT_NOTE_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL,
                                CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT, CLAP_EXT_RENDER })
            std::printf ("extension\t%s\t%s\n", id, instance->get_extension (instance.get(), id) != nullptr ? "yes" : "no");

        if (const auto* gui = instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI))
            std::printf ("gui\tx11 embedded %s\tx11 floating %s\n",
                         gui->is_api_supported (instance.get(), CLAP_WINDOW_API_X11, false) ? "yes" : "no",
                         gui->is_api_supported (instance.get(), CLAP_WINDOW_API_X11, true) ? "yes" : "no");

        if (const auto* render = instance.extension<clap_plugin_render_t> (CLAP_EXT_RENDER))
            std::printf ("render\thard-realtime %s\n", render->has_hard_realtime_requirement (instance.get()) ? "yes" : "no");
    }

    //==============================================================================
    /** A change with the parameter it names, checked against the parameter's range. */
    struct Scheduled
    {
        int64_t sample;
        // Points into the parameter list given to schedule. That list must outlive every Scheduled
        // and must not grow or be moved meanwhile, which is why runFile keeps it in a constant for
        // the whole run.
        const Parameter* parameter;
        double value;
        bool modulation;
        bool initial;
    };

    // Turns names into parameters and refuses what the plug-in's own description rules out. Those
    // refusals are usage errors, thrown before a state is loaded or an event sent.
    std::vector<Scheduled> schedule (const Instance& instance, const std::vector<Parameter>& parameters, const std::vector<Change>& changes)
    {
        std::vector<Scheduled> scheduled;

        for (const auto& c : changes)
        {
            const auto& p = instance.parameterNamed (parameters, c.name);
            const auto what = c.name + "=" + numberText (c.value);

            // Only values are held to the range. A modulation amount is an offset, so it may be
            // negative or lie below the minimum: -0.2 is a fair amount for a parameter from 0 to
            // 1.
            if (! c.modulation && (c.value < p.info.min_value || c.value > p.info.max_value))
                throw UsageError (what + " is outside the parameter's range, " + numberText (p.info.min_value) + " to "
                                  + numberText (p.info.max_value));

            // Stepped and bypass parameters are sent as whole numbers in a double, so 1 passes and
            // 1.5 is refused and not rounded.
            if (! c.modulation && (p.has (CLAP_PARAM_IS_STEPPED) || p.has (CLAP_PARAM_IS_BYPASS)) && std::trunc (c.value) != c.value)
                throw UsageError (what + ": the parameter is stepped and takes whole numbers");

            if (c.modulation && ! p.has (CLAP_PARAM_IS_MODULATABLE))
                throw UsageError ("--mod " + what + ": the parameter is not modulatable");

            scheduled.push_back ({ c.sample, &p, c.value, c.modulation, c.initial });
        }

        // Events go in by time; those at one sample in the command line's order.
        std::stable_sort (scheduled.begin(), scheduled.end(), [] (const Scheduled& a, const Scheduled& b) { return a.sample < b.sample; });
        return scheduled;
    }

    // Builds the CLAP event for one change and adds it to the list. The time is the offset within
    // the block, not the sample in the file, and events must be added in order of time. The cookie
    // is the pointer the plug-in gave with the parameter's info, handed back for it to find the
    // parameter by.
    void addEvent (InputEvents& events, const Scheduled& s, uint32_t time)
    {
        // The size is left at 0 because it must be that of the whole event, header included, and
        // the two event types are separate structs. Each branch fills it in before the event is
        // added.
        const clap_event_header_t header { .size = 0,
                                           .time = time,
                                           .space_id = CLAP_CORE_EVENT_SPACE_ID,
                                           .type = (uint16_t) (s.modulation ? CLAP_EVENT_PARAM_MOD : CLAP_EVENT_PARAM_VALUE),
                                           .flags = 0 };

        if (s.modulation)
        {
            // The four -1 values stand for note id, port, channel and key. In CLAP they are
            // wildcards, so the change applies to the parameter as a whole and not to a single
            // voice.
            clap_event_param_mod_t e { header, s.parameter->info.id, s.parameter->info.cookie, -1, -1, -1, -1, s.value };
            e.header.size = sizeof e;
            events.add (e);
        }
        else
        {
            clap_event_param_value_t e { header, s.parameter->info.id, s.parameter->info.cookie, -1, -1, -1, -1, s.value };
            e.header.size = sizeof e;
            events.add (e);
        }
    }

    /** The events the plug-in pushed, checked for a parameter it has and gestures that pair up. */
    void reportOutEvents (const std::vector<PushedEvent>& pushed, const std::vector<Parameter>& parameters, bool print, Checks& checks)
    {
        // The parameters whose gesture has begun and not ended, each at most once. It is carried
        // over all the events, so a gesture may begin in the flush and end many blocks later.
        std::vector<clap_id> gestures;
        const auto known = [&] (clap_id id)
        { return std::any_of (parameters.begin(), parameters.end(), [id] (const Parameter& p) { return p.info.id == id; }); };

        for (const auto& e : pushed)
        {
            const auto& header = e.header();

            // Type numbers only have their meaning within an event space. An event from another
            // space is therefore printed by its numbers and skipped, as its type could equal that
            // of a core event.
            if (header.space_id != CLAP_CORE_EVENT_SPACE_ID)
            {
                if (print)
                    std::printf ("out-event\t%lld\tspace %u type %u\n", (long long) e.sample, header.space_id, header.type);
                continue;
            }

            switch (header.type)
            {
                case CLAP_EVENT_PARAM_VALUE:
                {
                    const auto v = e.as<clap_event_param_value_t>();
                    checks.expect (known (v.param_id),
                                   "the plug-in sent a value for the parameter " + std::to_string (v.param_id) + ", which it lacks");

                    if (print)
                        std::printf ("out-event\t%lld\tvalue\t%u\t%s\n", (long long) e.sample, v.param_id, numberText (v.value).c_str());
                    break;
                }
                case CLAP_EVENT_PARAM_GESTURE_BEGIN:
                case CLAP_EVENT_PARAM_GESTURE_END:
                {
                    const auto g = e.as<clap_event_param_gesture_t>();
                    const auto begin = header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
                    const auto open = std::find (gestures.begin(), gestures.end(), g.param_id);
                    checks.expect (known (g.param_id),
                                   "the plug-in sent a gesture on the parameter " + std::to_string (g.param_id) + ", which it lacks");
                    // A begin must find no open gesture on its parameter, an end must find one. So
                    // begin, begin fails at the second, and an end with no begin before it fails
                    // too, under the same "twice" wording.
                    checks.expect (begin == (open == gestures.end()),
                                   std::string ("the plug-in ") + (begin ? "began" : "ended") + " a gesture on the parameter "
                                       + std::to_string (g.param_id) + " twice");

                    // The list changes only for an event that fits, so after begin, begin, end the
                    // parameter counts as closed, and erase is never called with the end iterator.
                    if (begin && open == gestures.end())
                        gestures.push_back (g.param_id);
                    else if (! begin && open != gestures.end())
                        gestures.erase (open);

                    if (print)
                        std::printf ("out-event\t%lld\tgesture-%s\t%u\n", (long long) e.sample, begin ? "begin" : "end", g.param_id);
                    break;
                }
                default:
                    if (print)
                        std::printf ("out-event\t%lld\ttype %u\n", (long long) e.sample, header.type);
                    break;
            }
        }

        // Gestures still open when the events run out are printed even without --print-out-events,
        // but do not fail a check.
        for (const auto id : gestures)
            std::printf ("gesture-open\t%u\n", id);
    }

    // Loads the states in the command line's order into the same instance. A good state followed
    // by a damaged one therefore shows, in the values printed or saved afterwards, what the
    // refusal left behind.
    void loadStates (const Instance& instance, const Options& o, Checks& checks)
    {
        if (o.stateLoads.empty())
            return;

        const auto* state = instance.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

        if (state == nullptr)
            throw Fatal ("the plug-in has no state extension");

        for (const auto& [file, damaged] : o.stateLoads)
        {
            const auto bytes = readBytes (file);
            ChunkedInput stream (bytes, o.chunk);
            const auto loaded = state->load (instance.get(), stream.get());

            std::printf ("state-load\t%s\t%s\t%zu of %zu bytes in %d reads\n", file.c_str(), loaded ? "loaded" : "refused", stream.at,
                         bytes.size(), stream.reads);
            // Passes when a good state was loaded or a damaged one refused; the two other cases
            // fail, each with its own message. The run goes on to the next state either way.
            checks.expect (loaded != damaged,
                           "state.load " + std::string (loaded ? "took the damaged state " : "refused the state ") + file);
        }
    }

    // Needs o.saveState to hold a name, which runFile tests first. The bytes are written to the
    // file even when the check fails, so there is something to look at.
    void saveState (const Instance& instance, const Options& o, Checks& checks)
    {
        const auto* state = instance.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

        if (state == nullptr)
            throw Fatal ("the plug-in has no state extension");

        ChunkedOutput stream (o.chunk);
        const auto saved = state->save (instance.get(), stream.get());
        checks.expect (saved && ! stream.bytes.empty(), "state.save failed or wrote nothing");
        writeBytes (*o.saveState, stream.bytes);
        std::printf ("state-save\t%s\t%zu bytes in %d writes\n", o.saveState->c_str(), stream.bytes.size(), stream.writes);
    }

    void printValues (const Instance& instance, const std::vector<Parameter>& parameters, Checks& checks)
    {
        const auto* params = instance.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

        for (const auto& p : parameters)
        {
            // Stays 0 if the plug-in does not fill it in; the line is printed all the same, beside
            // the failed check.
            double value = 0.0;
            checks.expect (params->get_value (instance.get(), p.info.id, &value),
                           "params.get_value failed for " + std::string (p.info.name));
            std::printf ("value\t%u\t%s\t%s\t%s\n", p.info.id, p.info.name, numberText (value).c_str(),
                         valueText (instance, p, value).c_str());
        }
    }

    //==============================================================================
    /** Runs the input file through the instance on the audio thread while the main thread serves
        the plug-in; returns the output. */
    Audio render (Instance& instance, Host& host, Checks& checks, const Options& o, const std::vector<Scheduled>& changes,
                  std::vector<PushedEvent>& pushed)
    {
        const auto input = readWav (o.input);

        if (input.sampleRate < 1000.0 || input.sampleRate > 768000.0)
            throw Fatal (o.input + " has the sample rate " + numberText (input.sampleRate) + ", which no host runs at");

        // The ports are read while inactive, as CLAP asks.
        Processing processing (instance, checks, o.block, o.inPlace);

        // A mono file is accepted whatever the width of the main input; otherwise the channels
        // must match exactly.
        if (input.channels.size() != 1 && input.channels.size() != processing.inputChannels())
            throw UsageError (o.input + " has " + std::to_string (input.channels.size()) + " channels; the main input has "
                              + std::to_string (processing.inputChannels()));

        // The render mode is set before activation. A plug-in without the extension, or one that
        // refuses, only changes the printed line, and the run goes on.
        if (o.offline)
        {
            const auto* r = instance.extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
            std::printf ("render\t%s\n",
                         r == nullptr                                       ? "no render extension"
                             : r->set (instance.get(), CLAP_RENDER_OFFLINE) ? "offline"
                                                                            : "offline refused");
        }

        instance.activate (input.sampleRate, o.block);

        // The length of the tail comes from --tail or, without it, from the plug-in, which is
        // asked only once it is active. CLAP takes a tail of INT32_MAX or more as endless; that
        // leaves 0 here, as an endless tail cannot be rendered to a file.
        auto tailSeconds = o.tailSeconds.value_or (0.0);
        if (! o.tailSeconds.has_value())
            if (const auto* tail = instance.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
                tail != nullptr && tail->get (instance.get()) < INT32_MAX)
                tailSeconds = tail->get (instance.get()) / input.sampleRate;

        // Rounds to the nearest sample, since a tail that went through seconds may come back as
        // 23999.9999 and would lose one if cut off. An input of 48000 samples at 48000 Hz with
        // --tail 0.5 gives 48000 + 24000 = 72000.
        const auto total = input.length() + std::llround (tailSeconds * input.sampleRate);

        // This can only be checked now that the tail is known. It has to happen before the audio
        // thread starts: an exception that destroyed a thread not yet joined would end the
        // program.
        for (const auto& c : changes)
            if (c.sample >= std::max<int64_t> (total, 1))
                throw UsageError ("the change at sample " + std::to_string (c.sample) + " is beyond the output's " + std::to_string (total)
                                  + " samples");

        Audio output;
        output.sampleRate = input.sampleRate;
        // The full length is allocated as silence beforehand, so the audio thread need not grow
        // it. If processing stops early, the rest of the file stays silent.
        output.channels.assign (processing.outputChannels(), std::vector<float> ((size_t) total));

        // The only variable here that both threads use while the audio thread runs. blocks,
        // delivered, pushed and output are written on the audio thread and read after the join, so
        // they need no lock.
        std::atomic<bool> done { false };
        int64_t blocks = 0;

        // What each block got, by where it starts: the events' own times say where in it they land.
        struct Delivered
        {
            int64_t blockStart;
            uint32_t time;
            // Points into changes, which the caller keeps alive until render has returned.
            const Scheduled* change;
        };

        std::vector<Delivered> delivered;

        std::thread audio (
            [&]
            {
                host.becomeAudioThread();
                InputEvents in (checks);
                OutputEvents out (checks);
                // Moves forward once through all the blocks and never back, which only works
                // because schedule sorted the changes by sample.
                auto next = changes.begin();

                if (processing.start())
                {
                    // The last block takes what is left: 1000 samples in blocks of 512 are one of
                    // 512 and one of 488. blocks goes up only after a block that processed, since
                    // the break skips the increment.
                    for (int64_t at = 0; at < total; at += o.block, ++blocks)
                    {
                        const auto frames = (uint32_t) std::min<int64_t> (o.block, total - at);
                        in.clear();

                        // Hands over the changes before the block's end. A change at sample 700
                        // with blocks of 512 misses the first, as 700 is not below 512, and goes
                        // into the one starting at 512 with time 700 - 512 = 188.
                        for (; next != changes.end() && next->sample < at + frames; ++next)
                        {
                            addEvent (in, *next, (uint32_t) (next->sample - at));
                            delivered.push_back ({ at, (uint32_t) (next->sample - at), &*next });
                        }

                        if (! processing.process (at, frames, &input, &output, in, out))
                            break;
                    }

                    // Reached after a failed block as well, so processing that was started is also
                    // stopped, on the same thread. When start fails, stop is not called.
                    processing.stop();
                }

                pushed = std::move (out.pushed);
                // Set last among the results, because it ends the main thread's wait below. It is
                // also reached when start or a block fails; without it the main thread would go on
                // waiting.
                done = true;
                host.leaveAudioThread();
            });

        // The plug-in may need the main thread while it processes, so this thread serves it
        // instead of blocking in join straight away. The 24 hours are just an upper limit; done
        // normally ends the wait.
        host.serve (std::chrono::hours (24), [&] { return done.load(); });
        audio.join();
        // What the plug-in asked of the main thread while the last blocks ran.
        host.serve (std::chrono::milliseconds (0));

        for (const auto& [blockStart, time, change] : delivered)
            if (o.printInEvents)
                std::printf ("in-event\t%lld\t%u\t%s\t%u\t%s\n", (long long) blockStart, time, change->modulation ? "mod" : "value",
                             change->parameter->info.id, numberText (change->value).c_str());

        const auto& s = processing.statuses;
        std::printf ("processed\t%lld samples\t%lld blocks of up to %u\ttail %lld samples\n", (long long) total, (long long) blocks,
                     o.block, (long long) (total - input.length()));
        std::printf ("statuses\tcontinue %lld\tcontinue-if-not-quiet %lld\ttail %lld\tsleep %lld\n", (long long) s[CLAP_PROCESS_CONTINUE],
                     (long long) s[CLAP_PROCESS_CONTINUE_IF_NOT_QUIET], (long long) s[CLAP_PROCESS_TAIL],
                     (long long) s[CLAP_PROCESS_SLEEP]);
        return output;
    }

    /** Hands the --set changes to the inactive instance through params.flush. */
    void flushInitial (const Instance& instance, const std::vector<Scheduled>& changes, std::vector<PushedEvent>& pushed, Checks& checks)
    {
        InputEvents in (checks);
        OutputEvents out (checks);
        out.startBlock (0, 0);

        for (const auto& c : changes)
            if (c.initial)
                addEvent (in, c, 0);

        // Without any --set there is no flush at all. The return also keeps a plug-in with no
        // params extension from reaching the call below, which uses the extension untested; when
        // there are changes, runFile has already made sure of it.
        if (in.get()->size (in.get()) == 0)
            return;

        instance.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (instance.get(), in.get(), out.get());
        pushed = std::move (out.pushed);
    }

    // Runs every command on a plug-in but --loads and --gui. The order of the locals matters: they
    // are destroyed in reverse, so the instance goes before the library that holds its code, and
    // the host and the checks outlast both.
    int runFile (const Options& o)
    {
        Checks checks;
        Host host (checks);
        Library library (o.plugin);
        const auto& descriptor = library.descriptor (o.id);
        Instance instance (library, descriptor, host, checks);
        // Serves what the plug-in asked of the main thread while it was being created, before
        // anything else is called.
        host.serve (std::chrono::milliseconds (0));

        if (o.describe)
        {
            describe (descriptor, instance, checks);
            probeUnknownIds (library, host, instance);
            return checks.passed() ? 0 : 1;
        }

        const auto parameters = instance.parameters();
        const auto changes = schedule (instance, parameters, o.changes);

        if (! changes.empty() && instance.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS) == nullptr)
            throw Fatal ("the plug-in has no params extension");

        // States go in before the --set changes, since a state brings its own values and would
        // overwrite them.
        loadStates (instance, o, checks);
        std::vector<PushedEvent> pushed;
        flushInitial (instance, changes, pushed, checks);

        if (! o.input.empty())
        {
            // The changes without the --set ones, which have already been flushed. copy_if keeps
            // their order, so they stay sorted as render needs them.
            std::vector<Scheduled> timed;
            std::copy_if (changes.begin(), changes.end(), std::back_inserter (timed), [] (const Scheduled& c) { return ! c.initial; });
            std::vector<PushedEvent> pushedWhileProcessing;
            const auto output = render (instance, host, checks, o, timed, pushedWhileProcessing);
            // The flush came first, so its events stay in front. reportOutEvents needs them in the
            // order they were pushed to pair the gestures.
            pushed.insert (pushed.end(), pushedWhileProcessing.begin(), pushedWhileProcessing.end());
            writeWav (o.output, output);
        }

        reportOutEvents (pushed, parameters, o.printOutEvents, checks);

        // Values are read and the state is saved after the audio, and before the plug-in is
        // deactivated, so both show where the timed changes left the parameters.
        if (o.printValues)
            printValues (instance, parameters, checks);

        if (o.saveState.has_value())
            saveState (instance, o, checks);

        // render leaves the instance active. In a run without audio it was never activated, and
        // there is nothing to undo.
        if (host.active)
            instance.deactivate();

        host.serve (std::chrono::milliseconds (0));

        // A restart the plug-in asked for is only reported; it is not carried out and fails no
        // check.
        if (host.restartsRequested > 0)
            std::printf ("restart-requested\t%d\n", host.restartsRequested.load());

        return checks.passed() ? 0 : 1;
    }

    /** Load, create, activate, process a few blocks of noise, deactivate, destroy and unload, N times. */
    int loadCycles (const Options& o)
    {
        // Shared by all cycles, unlike the host, so a failure in one ends the loop before the next
        // cycle starts.
        Checks checks;
        uint32_t seed = 1;
        Audio noise { 48000.0, std::vector<std::vector<float>> (2, std::vector<float> (2048)) };

        // A fixed seed gives the same noise on every run. The unsigned arithmetic wraps at 32
        // bits, and the shift leaves 24, which a float holds exactly; dividing by 2^24 and taking
        // off 0.5 gives -0.5 up to just below 0.5. The first step makes 1015568748, shifted
        // 3967065, so the first sample is about -0.2635.
        for (auto& channel : noise.channels)
            for (auto& s : channel)
                s = (float) ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;

        for (int64_t cycle = 0; cycle < o.loads && checks.passed(); ++cycle)
        {
            // Made anew in every cycle and destroyed in reverse order at the closing brace: the
            // instance first, then the library, which is what makes each pass a full load and
            // unload.
            Host host (checks);
            Library library (o.plugin);
            Instance instance (library, library.descriptor (o.id), host, checks);
            host.serve (std::chrono::milliseconds (0));
            Processing processing (instance, checks, 512, false);
            instance.activate (48000.0, 512);

            std::atomic<bool> done { false };
            std::thread audio (
                [&]
                {
                    host.becomeAudioThread();
                    InputEvents in (checks);
                    OutputEvents out (checks);

                    if (processing.start())
                    {
                        // The 2048 samples of noise are exactly four blocks of 512, so no short
                        // last block has to be worked out. No output is passed, as the sound is
                        // not kept, and the event list stays empty throughout.
                        for (int64_t at = 0; at < noise.length(); at += 512)
                            if (! processing.process (at, 512, &noise, nullptr, in, out))
                                break;

                        processing.stop();
                    }

                    done = true;
                    host.leaveAudioThread();
                });

            host.serve (std::chrono::hours (1), [&] { return done.load(); });
            audio.join();
            instance.deactivate();
            // One last turn for callbacks asked for up to deactivation, while the instance they
            // belong to still exists.
            host.serve (std::chrono::milliseconds (0));
        }

        std::printf ("loads\t%lld\n", (long long) o.loads);
        return checks.passed() ? 0 : 1;
    }

    // Shows the editor without activating or processing. Only for options with guiSeconds set,
    // which it dereferences; main sees to that.
    int runEditor (const Options& o)
    {
        Checks checks;
        Host host (checks);
        Library library (o.plugin);
        Instance instance (library, library.descriptor (o.id), host, checks);
        host.serve (std::chrono::milliseconds (0));
        showEditor (instance, host, checks, *o.guiSeconds);
        return checks.passed() ? 0 : 1;
    }

    //==============================================================================
    /** Writes a file of silence with a unit impulse on every channel at each of the samples. */
    int makeImpulses (const std::vector<std::string>& args)
    {
        if (args.size() < 5)
            throw UsageError ("--make-impulses needs OUT.wav RATE CHANNELS LENGTH SAMPLE...");

        Audio audio;
        audio.sampleRate = (double) countFrom (args[1], "RATE", 1000, 768000);
        // Read before the channel count because the channels are allocated with it, and because it
        // sets the limit for the impulses.
        const auto length = countFrom (args[3], "LENGTH", 1, int64_t { 1 } << 31);
        audio.channels.assign ((size_t) countFrom (args[2], "CHANNELS", 1, 64), std::vector<float> ((size_t) length));

        // Each position must lie within 0 to length - 1, so the index cannot leave the channel.
        // The sample is assigned and not added to, so a position given twice still holds 1.
        for (size_t i = 4; i < args.size(); ++i)
            for (auto& channel : audio.channels)
                channel[(size_t) countFrom (args[i], "SAMPLE", 0, length - 1)] = 1.0f;

        writeWav (args[0], audio);
        return 0;
    }

    /** Where each sound starts in a file: the first sample of a channel above LEVEL after at least
        16 at or below it (an echo's filter rings on for a few samples), "onset CHANNEL SAMPLE VALUE". */
    int findOnsets (const std::vector<std::string>& args)
    {
        if (args.size() != 2)
            throw UsageError ("--find-onsets needs IN.wav LEVEL");

        const auto audio = readWav (args[0]);
        const auto level = numberFrom (args[1], "LEVEL");
        constexpr int64_t quiet = 16;

        for (size_t c = 0; c < audio.channels.size(); ++c)
        {
            // As if the last loud sample came just far enough before the file: at sample 0 the
            // distance is 0 - (-17) = 17, above 16, so a sound that starts at once is still found.
            int64_t lastAbove = -quiet - 1;

            for (int64_t i = 0; i < audio.length(); ++i)
            {
                const auto sample = audio.channels[c][(size_t) i];

                if (std::abs (sample) <= level)
                    continue;

                // A distance above 16 means at least 16 quiet samples in between. With loud
                // samples at 100, 110 and 127, 100 is an onset, 110 is only 10 on, and 127 is 17
                // after 110 and starts a new one; at 126 it would not.
                if (i - lastAbove > quiet)
                    std::printf ("onset\t%zu\t%lld\t%s\n", c, (long long) i, numberText (sample).c_str());

                // Moves on with every loud sample, not just with onsets, so a long sound is
                // reported once however long it lasts.
                lastAbove = i;
            }
        }

        return 0;
    }

    /** Whether two files hold the same samples, bit for bit, from sample FROM up to TO (the end):
        exit 0 when they do, 1 when they do not. */
    int compareFiles (const std::vector<std::string>& args)
    {
        if (args.size() < 2 || args.size() > 4)
            throw UsageError ("--compare needs EXPECTED.wav ACTUAL.wav [FROM [TO]]");

        const auto expected = readWav (args[0]);
        const auto actual = readWav (args[1]);

        // Files of different shape cannot be compared sample by sample, so this ends the command
        // as an error, without a "same" or "different" line.
        if (expected.channels.size() != actual.channels.size() || expected.length() != actual.length()
            || expected.sampleRate != actual.sampleRate)
            throw Fatal (args[0] + " and " + args[1] + " differ in channels, length or sample rate");

        // FROM may equal the length, and TO may equal FROM. The range is then empty, and the files
        // count as the same.
        const auto from = args.size() > 2 ? countFrom (args[2], "FROM", 0, expected.length()) : 0;
        const auto to = args.size() > 3 ? countFrom (args[3], "TO", from, expected.length()) : expected.length();
        int64_t first = -1, differing = 0;
        size_t firstChannel = 0;
        double largest = 0.0;

        for (size_t c = 0; c < expected.channels.size(); ++c)
        {
            for (auto i = from; i < to; ++i)
            {
                const auto a = expected.channels[c][(size_t) i], b = actual.channels[c][(size_t) i];

                // Compares the bits and not the values: 0.0 and -0.0 differ, while two NaNs with
                // the same bits are equal.
                if (std::memcmp (&a, &b, sizeof a) == 0)
                    continue;

                ++differing;
                // A difference that is NaN leaves the largest as it was, since std::max keeps its
                // first argument when the comparison is false. So files can differ with a largest
                // difference of 0, as with 0.0 against -0.0.
                largest = std::max (largest, (double) std::abs (a - b));

                // The channels are gone through one after the other, so a later channel may differ
                // at an earlier sample and take over. At the same sample the lower channel stays.
                if (first < 0 || i < first)
                {
                    first = i;
                    firstChannel = c;
                }
            }
        }

        if (differing == 0)
        {
            std::printf ("same\tsamples %lld to %lld\n", (long long) from, (long long) to);
            return 0;
        }

        std::printf ("different\tsamples %lld to %lld\t%lld differ\tfirst at %lld channel %zu\tlargest difference %s\n", (long long) from,
                     (long long) to, (long long) differing, (long long) first, firstChannel, numberText (largest).c_str());
        return 1;
    }
}

// The three commands that need no plug-in are known only as the first argument and are taken out
// before parse, which would refuse them as unknown options. All the others go through parse and
// are told apart by what it filled in; --describe is handled inside runFile.
int main (int argc, char* argv[])
{
    const std::vector<std::string> args (argv + 1, argv + argc);

    try
    {
        if (! args.empty() && args[0] == "--make-impulses")
            return makeImpulses ({ args.begin() + 1, args.end() });

        if (! args.empty() && args[0] == "--compare")
            return compareFiles ({ args.begin() + 1, args.end() });

        if (! args.empty() && args[0] == "--find-onsets")
            return findOnsets ({ args.begin() + 1, args.end() });

        const auto options = parse (args);

        if (options.loads > 0)
            return loadCycles (options);

        if (options.guiSeconds.has_value())
            return runEditor (options);

        return runFile (options);
    }
    catch (const UsageError& e)
    {
        // Handlers are tried in order, so the one for usage errors has to stand before the general
        // one to keep its exit code of 2.
        std::fprintf (stderr, "kestrel-clap-host: %s\n", e.what());
        return 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "kestrel-clap-host: %s\n", e.what());
        return 1;
    }
}
