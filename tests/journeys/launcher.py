#!/usr/bin/env python3
"""The setup launcher of the installation medium (build/launcher/setvane
beside its medium folder): the USB driver setup, which fails here because
the adapter's ids are not known, says why; the help setup first asks for
Tavrel to be set up; "1. Tavrel setup" installs the program and says where;
then, in the same run, the help setup asks for a language, offers the
twelve help languages and copies the French help file into the folder
Tavrel was just installed in; EXIT ends the launcher."""
import os

from journey import BUILD, Journey, JourneyFailure, check, run

LANGUAGES = ["English", "French", "German", "Spanish", "Dutch", "Swedish", "Italian", "Polish", "Chinese",
             "Danish", "Finnish", "Portuguese"]


def help_setup_says(j, dialog, text, deadline=30):
    """Presses "Setting up the Help File" until its message shows `text`:
    after an installer started, the buttons rest for ten seconds."""
    def said():
        j.click_text("Setting up the Help File", dialog)
        try:
            return j.wait(lambda: j.message_text(), "the help setup's message", deadline=3)
        except JourneyFailure:
            return None
    shown = j.wait(said, "the help setup to answer", deadline)
    check(shown == text, f"the help setup says {text!r}: {shown!r}")


def main():
    with Journey("launcher") as j:
        # Nothing is installed yet; the installer's command link goes into
        # the journey's own home.
        user_home = os.path.join(j.work, "user")
        os.makedirs(user_home)
        program_folder = os.path.join(j.home, "data") + "/"
        j.start_display()
        j.start_program(program=os.path.join("launcher", "setvane"), env={"HOME": user_home})
        dialog = j.wait_window(title="Tavrel Setup Dialog")
        j.wait_text("2. DLNQ-USB driver setup", dialog)
        check(j.clipped(dialog) == [], f"every text of the launcher shows whole: {j.clipped(dialog)}")
        j.shot("launcher")

        # The driver setup fails: the user reads why.
        j.click_text("2. DLNQ-USB driver setup", dialog)
        text = j.wait(lambda: j.message_text(), "the driver setup's message")
        check(text.startswith("DLNQ-USB Driver setup has faild.") and
              "the USB adapter's ids are not known" in text,
              f"the failure and its reason are shown: {text!r}")
        j.shot("driver setup failed")
        j.answer_message()

        # The help setup before Tavrel is set up.
        help_setup_says(j, dialog, "Setting up Tavrel first")
        j.answer_message()

        # Tavrel setup: the program is installed, and the user reads where.
        j.click_text("1. Tavrel setup", dialog)
        text = j.wait(lambda: j.message_text(), "the Tavrel setup's message", 60)
        check(text.startswith(f"Tavrel is installed in {program_folder} "), f"the setup says where: {text!r}")
        check(os.path.exists(os.path.join(program_folder, "tavrel_k704vt")), "the program is in its folder")
        j.shot("tavrel set up")
        j.answer_message()

        # The help setup in the same run finds the program: no language
        # chosen yet.
        language = j.window(cls="launcher::CLauncherMenuButton")
        check(not j.texts(language), "no language is chosen at the start")
        help_setup_says(j, dialog, "Select your language.")
        j.answer_message()
        j.click(*j.centre(language))
        j.wait_menu_item("Portuguese")
        shown = [i["t"] for m in j.widgets("menu") for i in m["items"]]
        check(shown == LANGUAGES, f"the twelve help languages in order: {shown}")
        j.shot("languages")
        j.click_menu("French")
        j.wait_text("French", language)
        j.click_text("Setting up the Help File", dialog)
        j.wait(lambda: j.message_text() == "Completed Help File set up.", "the help setup to complete", 60)
        j.shot("help set up")
        j.answer_message()
        with open(os.path.join(BUILD, "launcher", "Help", "K704VT", "2", "tavrel_k704vt.html"), "rb") as f:
            french = f.read()
        with open(os.path.join(program_folder, "tavrel_k704vt.html"), "rb") as f:
            check(f.read() == french, "the French help file is in the program's folder")

        j.click_in(dialog, 368 + 30, 488 + 12)  # EXIT: its name is in its picture
        j.expect_program_ended()


run(main)
