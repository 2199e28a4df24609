"""A command's conversation with the program (`velantis --json-ui`): its questions answered by
the dialogs, its status texts shown, and the events that end it gathered."""

import json
import subprocess
import threading

from velantis_calc_ext.program import velantis_program


def end_summary(outcome):
    """What the status bar keeps after a command that kept a data-quality log: the command's last
    status text when it completed ("Ready !"), then the log's name; "" without a log."""
    if not outcome.get("log"):
        return ""
    line = "Data-quality log: " + outcome["log"]
    if outcome.get("exit") in (0, 3) and outcome.get("last_status"):
        return outcome["last_status"] + "    " + line
    return line


def run_velantis(ctx, dialogs, script, arguments):
    """Runs `velantis --json-ui ARGUMENTS`, answering its questions; returns the events that end
    it: exit code, saved workbook, selection, plain output and error text. The conversation ends
    with the program's `end` event; a program that goes on showing viewer windows after it is not
    waited for."""
    process = subprocess.Popen([velantis_program(ctx), "--json-ui"] + arguments, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    errors = []
    reader = threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)
    reader.start()
    outcome = {"exit": None, "saved": None, "selection": None, "output": [], "messages": 0, "log": None,
               "last_status": None}
    for raw in process.stdout:
        line = raw.decode("utf-8", "replace").rstrip("\n")
        try:
            event = json.loads(line)
        except ValueError:
            event = None
        if not isinstance(event, dict) or "type" not in event:
            outcome["output"].append(line)
            continue
        script.record(event)
        kind = event["type"]
        answer = None
        if kind == "message":
            outcome["messages"] += 1
            answer = {"answer": dialogs.message(event)}
        elif kind == "input":
            answer = dialogs.input(event)
        elif kind == "choose_file":
            answer = dialogs.choose_file(event)
        elif kind == "choose_folder":
            answer = dialogs.choose_folder(event)
        elif kind == "choose_colour":
            answer = dialogs.choose_colour(event)
        elif kind == "status":
            outcome["last_status"] = event.get("text", "")
            dialogs.status(outcome["last_status"])
        elif kind == "open_text":
            dialogs.open_text(event.get("path", ""))
        elif kind == "saved":
            outcome["saved"] = event.get("path")
        elif kind == "log":
            outcome["log"] = event.get("path")
        elif kind == "selection":
            outcome["selection"] = (event.get("sheet"), event.get("cell"))
        elif kind == "end":
            outcome["exit"] = event.get("exit")
            break
        if answer is not None:
            answer["id"] = event.get("id")
            process.stdin.write((json.dumps(answer) + "\n").encode("utf-8"))
            process.stdin.flush()
    try:
        process.stdin.close()
    except OSError:
        pass
    if outcome["exit"] is None:
        outcome["exit"] = process.wait()
    else:
        # Viewer windows may keep the program on screen: it is reaped whenever it ends.
        threading.Thread(target=process.wait, daemon=True).start()
    reader.join(5)
    outcome["errors"] = b"".join(errors).decode("utf-8", "replace").strip()
    return outcome
