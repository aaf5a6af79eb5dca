// This area's sources arrive with its first operations.
