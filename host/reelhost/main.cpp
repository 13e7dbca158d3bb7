// reelhost: the stand-in editor on the command line. It loads the file-format
// module and turns strips into PNG or PAM images and back.
#include <CLI/CLI.hpp>

#include <iostream>
#include <new>

#include "command_error.h"
#include "commands.h"
#include "console_cancel.h"
#include "module_location.h"
#include "terminal_progress.h"

namespace {

void addHeadlessOptions(CLI::App* command, reelhost::Headless& headless) {
    command->add_flag("--auto-close", headless.autoClose, "close the module's windows by themselves (headless runs)");
    command->add_option("--shots", headless.shotDir,
                        "like --auto-close, but wait for a screenshot of each window: writes DIR/ready-N, "
                        "waits for DIR/shot-N.done");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"reelhost: opens strip files into PNG or PAM grid images and saves them back, through the module."};
    app.require_subcommand(1);
    std::string modulePath;
    app.add_option("--module", modulePath, "the module to load (default: reelpack.dll beside reelhost.exe)");

    CLI::App* moduleCommand = app.add_subcommand("module", "print what the module's resources declare");

    reelhost::Headless aboutHeadless;
    CLI::App* aboutCommand = app.add_subcommand("about", "show the module's about box");
    addHeadlessOptions(aboutCommand, aboutHeadless);

    reelhost::OpenRequest open;
    CLI::App* openCommand =
        app.add_subcommand("open", "open a strip and write it as an RGBA PNG or PAM image plus sidecar");
    openCommand->add_option("strip", open.strip, "strip file")->required()->check(CLI::ExistingFile);
    openCommand->add_option("-o,--output", open.image, "image to write, .png or .pam")->required();
    openCommand->add_option("--sidecar", open.sidecar, "sidecar to write (default: image path + .reelpack)");

    std::string infoStrip;
    CLI::App* infoCommand = app.add_subcommand("info", "print the image, grid and layout record of a strip");
    infoCommand->add_option("strip", infoStrip, "strip file")->required()->check(CLI::ExistingFile);

    reelhost::SaveRequest save;
    CLI::App* saveCommand =
        app.add_subcommand("save", "write a PNG or PAM grid image and its sidecar back as a strip");
    saveCommand->add_option("image", save.image, "grid image, .png or .pam")->required()->check(CLI::ExistingFile);
    saveCommand->add_option("-o,--output", save.strip, "strip file to write")->required();
    saveCommand->add_option("--sidecar", save.sidecar, "sidecar to read (default: image path + .reelpack)");
    addHeadlessOptions(saveCommand, save.headless);

    CLI11_PARSE(app, argc, argv);

    // What the run is for, to say what could not be done when something fails
    // that carries no sentence of its own.
    const std::string task = *openCommand   ? "cannot open " + open.strip
                             : *saveCommand ? "cannot save " + save.strip
                             : *infoCommand  ? "cannot describe " + infoStrip
                             : *aboutCommand ? "cannot show the module's about box"
                                             : "cannot read the module's resources";
    auto fail = [](const std::string& message) {
        std::cout.flush();
        std::cerr << "reelhost: " << message << std::endl;
        return 1;
    };
    try {
        std::string path = modulePath.empty() ? reelhost::moduleBesideExecutable() : modulePath;
        std::unique_ptr<host::Module> module = host::Module::load(path);
        if (*moduleCommand) {
            reelhost::printModule(*module, path, std::cout);
            return 0;
        }
        host::Host host(*module);
        reelhost::ConsoleCancel cancel(host);
        if (*aboutCommand) reelhost::showAbout(host, aboutHeadless, std::cout);
        if (*infoCommand) reelhost::describeStrip(host, infoStrip, std::cout);
        if (*openCommand) {
            reelhost::TerminalProgress progress(host, "open");
            reelhost::openStrip(host, open, std::cout);
        }
        if (*saveCommand) {
            reelhost::TerminalProgress progress(host, "save");
            reelhost::saveStrip(host, save, std::cout);
        }
    } catch (const reelhost::CommandError& e) {
        return fail(e.what());
    } catch (const host::HostError& e) {
        return fail(task + ": " + e.what());
    } catch (const std::bad_alloc&) {
        return fail(task + ": there is not enough memory");
    } catch (const std::exception& e) {
        return fail(task + ": an unexpected failure (" + std::string(e.what()) + ")");
    }
    return 0;
}
