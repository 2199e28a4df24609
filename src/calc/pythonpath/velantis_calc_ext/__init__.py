"""The Velantis menu and drop-downs inside LibreOffice Calc (the extension's own Python folder)."""
