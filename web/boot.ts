document.getElementById("root")!.textContent = "Vellumdesk";
